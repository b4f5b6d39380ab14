// The programs' version, written in one place only: CMake's project() (see CMakeLists.txt), which
// hands it to the build as TABULON_VERSION. --version, the title notice and the title picture's
// name box all show this one string.
#pragma once

#include <string_view>

namespace tabulon {

inline constexpr std::string_view kVersion = TABULON_VERSION;

}  // namespace tabulon
