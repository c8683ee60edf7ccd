#include "fake/FakeThunk16.h"

namespace platform {

std::uint32_t FakeThunk16::LoadLibrary16(const char* moduleName) {
  ++loadCalls;
  calls.push_back(std::string("Load ") + moduleName);
  return loadCalls == failLoadOnCall ? failedLoadHandle : kModule;
}

void FakeThunk16::FreeLibrary16(std::uint32_t module) { calls.push_back("Free " + std::to_string(module)); }

std::uint32_t FakeThunk16::GetProcAddress16(std::uint32_t module, const char* procName) {
  ++lookupCalls;
  calls.push_back("Lookup " + std::to_string(module) + " " + procName);
  return lookupCalls == failLookupOnCall ? 0 : kProcAddress;
}

std::uint16_t FakeThunk16::QT_Thunk(std::uint32_t procAddress, std::uint16_t argument) {
  ++thunkCalls;
  calls.push_back("Thunk " + std::to_string(procAddress) + " " + std::to_string(argument));
  return argument < freePercent.size() ? freePercent[argument] : 0;
}

}  // namespace platform
