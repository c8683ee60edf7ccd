#include "platform/RegistryValue.h"

#include <cstring>

namespace platform {

long CopyValueOut(ValueType storedType, std::span<const std::uint8_t> stored, ValueType* type, std::uint8_t* data,
                  std::uint32_t* size) {
  if (type) *type = storedType;
  if (!size) return data ? ERROR_INVALID_DATA : ERROR_SUCCESS;
  const auto length = static_cast<std::uint32_t>(stored.size());
  if (data && *size < length) {
    *size = length;
    return ERROR_MORE_DATA;
  }
  if (data && length) std::memcpy(data, stored.data(), length);
  *size = length;
  return ERROR_SUCCESS;
}

}  // namespace platform
