#include "text.h"

#include <climits>
#include <stdexcept>
#include <windows.h>

namespace folvarix {

namespace {

int laenge(std::size_t n) {
    if (n > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long");
    }
    return static_cast<int>(n);
}

} // namespace

std::wstring breit(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge(utf8.size()), nullptr, 0);
    std::wstring aus(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge(utf8.size()), aus.data(), n);
    return aus;
}

} // namespace folvarix
