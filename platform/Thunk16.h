#pragma once
// The 16-bit USER module reached through the thunking service: the kernel32
// exports by ordinal 35 (load), 36 (release), 37 (look up) and QT_Thunk.
#include <cstdint>

namespace platform {

class IThunk16 {
 public:
  virtual ~IThunk16() = default;
  // A handle below 32 means failure.
  virtual std::uint32_t LoadLibrary16(const char* moduleName) = 0;
  virtual void FreeLibrary16(std::uint32_t module) = 0;
  // 16:16 address of the procedure; 0 when not found.
  virtual std::uint32_t GetProcAddress16(std::uint32_t module, const char* procName) = 0;
  // Calls the 16-bit procedure with its one word argument; returns its result.
  virtual std::uint16_t QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) = 0;
};

}  // namespace platform
