#pragma once
// The registry as the system's code sees it: roots, typed values and the Win32
// result codes. Keys are named by their full path below the root, separated by
// backslashes, without a leading backslash, compared without regard to case.
#include <cstdint>
#include <string_view>

namespace platform {

enum class RootKey : std::uint8_t { CurrentUser, LocalMachine, PerformanceData, DynData };

enum class ValueType : std::uint32_t {
  None = 0,
  String = 1,        // REG_SZ
  ExpandString = 2,  // REG_EXPAND_SZ
  Binary = 3,        // REG_BINARY
  DWord = 4,         // REG_DWORD
  MultiString = 7,   // REG_MULTI_SZ
};

// Win32 result codes the system's code looks at.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_DATA = 13;
inline constexpr long ERROR_MORE_DATA = 234;

class IRegistry {
 public:
  virtual ~IRegistry() = default;

  // ERROR_SUCCESS when the key exists (or, with create, has been made).
  virtual long OpenKey(RootKey root, std::string_view path, bool create) = 0;

  // RegQueryValueExA: copies the value into data when *size is large enough and
  // sets *size to the value's length; ERROR_MORE_DATA when it is not. data may be
  // null to ask for the length only; type may be null.
  virtual long QueryValue(RootKey root, std::string_view path, std::string_view name,
                          ValueType* type, std::uint8_t* data, std::uint32_t* size) = 0;

  // String data carries its terminating zero, as RegSetValueExA expects.
  virtual long SetValue(RootKey root, std::string_view path, std::string_view name,
                        ValueType type, const std::uint8_t* data, std::uint32_t size) = 0;

  virtual long DeleteValue(RootKey root, std::string_view path, std::string_view name) = 0;
};

}  // namespace platform
