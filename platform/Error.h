#pragma once
// A failure of an operating-system service that has no Win32 result code to
// carry it (an unreadable procfs file, say). It travels up like the
// framework's exceptions and reaches the exception display; its message names
// the file and the cause.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
