// The game's texts, UTF-8, as Windows' wide API takes them.
#pragma once

#include <string>

namespace folvarix {

std::wstring breit(const std::string& utf8);

} // namespace folvarix
