// The program's version, the project's in CMake: the one place where it enters the code.
#pragma once

#include <string_view>

namespace kz {

// The version as --version and the information screen give it ("2.2").
std::string_view program_version();

}  // namespace kz
