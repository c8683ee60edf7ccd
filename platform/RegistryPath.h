#pragma once
// Registry names compare without regard to case (ASCII, as the names in use are).
#include <string>
#include <string_view>

namespace platform {

std::string FoldRegistryName(std::string_view name);
bool SameRegistryName(std::string_view a, std::string_view b);
// True when path is prefix itself or lies below it.
bool RegistryPathIsWithin(std::string_view path, std::string_view prefix);

}  // namespace platform
