// Reading an accessible object as a screen reader does: a child id, and a child that is an object
// of its own (a row of the board's table).
#pragma once

#include <oleacc.h>
#include <windows.h>

namespace folvarix::test {

inline VARIANT kennung(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The child `id` of `eltern` as an object, with a reference for the caller; null when it is none
// (`ergebnis` then says why, if given).
inline IAccessible* kindobjekt(IAccessible* eltern, LONG id, HRESULT* ergebnis = nullptr) {
    IDispatch* d = nullptr;
    const HRESULT e = eltern->get_accChild(kennung(id), &d);
    if (ergebnis != nullptr) {
        *ergebnis = e;
    }
    IAccessible* kind = nullptr;
    if (d != nullptr) {
        d->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&kind));
        d->Release();
    }
    return kind;
}

} // namespace folvarix::test
