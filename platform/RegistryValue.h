#pragma once
// RegQueryValueExA's answer for a value a registry holds: the type, then the
// length and a copy into the caller's buffer when it is large enough.
#include <cstdint>
#include <span>

#include "platform/Registry.h"

namespace platform {

long CopyValueOut(ValueType storedType, std::span<const std::uint8_t> stored, ValueType* type, std::uint8_t* data,
                  std::uint32_t* size);

}  // namespace platform
