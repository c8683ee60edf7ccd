#pragma once
// A failure of an operating-system service that has no Win32 result code to
// carry it (an unreadable procfs file, say). Reaches the exception display.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
