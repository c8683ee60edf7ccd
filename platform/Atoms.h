#pragma once
// Global atoms: names shared by all of the user's processes, compared without
// regard to case.
#include <cstdint>
#include <string_view>

namespace platform {

using ATOM = std::uint16_t;

class IAtomTable {
 public:
  virtual ~IAtomTable() = default;
  virtual ATOM GlobalFindAtom(std::string_view name) = 0;  // 0 when absent
  virtual ATOM GlobalAddAtom(std::string_view name) = 0;   // 0 on failure
  virtual ATOM GlobalDeleteAtom(ATOM atom) = 0;            // 0 on success, as Win32
};

}  // namespace platform
