// The version the build gives this file alone (KZ_VERSION, from the project's version in CMake).
#include "core/version.hpp"

#ifndef KZ_VERSION
#error "KZ_VERSION comes from the project's version in CMake"
#endif

namespace kz {

std::string_view program_version() { return KZ_VERSION; }

}  // namespace kz
