// Start-up: the common controls, the one window, and the message loop until that window closes.
#include "text.h"
#include "umurvo.h"

#include <commctrl.h>
#include <exception>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE programm, HINSTANCE, PWSTR, int) {
    // The controls of the common-controls library 6, which the manifest asks for.
    INITCOMMONCONTROLSEX steuer{sizeof steuer,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&steuer);
    // For the names a screen reader reads (umurvo.cpp).
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    int ende = 0;
    try {
        folvarix::Tnmurvo nmurvo(programm);
        nmurvo.zeigen();
        MSG nachricht;
        while (GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
            nmurvo.verteilen(nachricht);
        }
    } catch (const std::exception& fehler) {
        // Only the window's creation gets here: the handlers show their own errors.
        MessageBoxW(nullptr, folvarix::breit(fehler.what()).c_str(), L"Folvarix",
                    MB_OK | MB_ICONERROR);
        ende = 1;
    }
    if (com) {
        CoUninitialize();
    }
    return ende;
}
