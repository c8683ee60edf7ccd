#pragma once
// IThunk16 for tests: the free percentages the test sets, failures injected
// on the N-th call, and a log of every call in order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Thunk16.h"

namespace platform {

class FakeThunk16 final : public IThunk16 {
 public:
  static constexpr std::uint32_t kModule = 0x1F17;
  static constexpr std::uint32_t kProcAddress = 0x1F170C4A;

  // The answer of QT_Thunk for kinds 0 (system), 1 (GDI) and 2 (USER): every
  // snapshot has these figures.
  std::array<std::uint16_t, 3> freePercent{80, 70, 60};
  // 1-based call numbers that fail (0: never): LoadLibrary16 then returns
  // failedLoadHandle, GetProcAddress16 returns 0.
  int failLoadOnCall = 0;
  std::uint32_t failedLoadHandle = 2;
  int failLookupOnCall = 0;

  int loadCalls = 0;
  int lookupCalls = 0;
  int thunkCalls = 0;
  // "Load <name>", "Free <handle>", "Lookup <handle> <name>", "Thunk <address> <argument>".
  std::vector<std::string> calls;

  std::uint32_t LoadLibrary16(const char* moduleName) override;
  void FreeLibrary16(std::uint32_t module) override;
  std::uint32_t GetProcAddress16(std::uint32_t module, const char* procName) override;
  std::uint16_t QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) override;
};

}  // namespace platform
