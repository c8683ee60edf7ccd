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
  //
  // GetFreeSystemResources (kind 0 system, 1 GDI, 2 USER) answers from
  // snapshots, so that the three figures a caller asks for in the order 0, 1, 2
  // come from one reading and agree: a kind-0 call reads a new snapshot of all
  // three figures and answers its system figure; the kind-1 and kind-2 calls
  // after it answer that snapshot's GDI and USER figures, each once. A kind-1 or
  // kind-2 call that finds no figure of its kind left reads that figure afresh.
  virtual std::uint16_t QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) = 0;
};

}  // namespace platform
