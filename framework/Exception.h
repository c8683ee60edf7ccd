#pragma once
// The runtime's exception classes: the general one with its message, and the
// I/O error of the file layer with its code. Messages are UTF-8.
#include <exception>
#include <string>

namespace framework {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// EInOutError: carries the operating system's or the file layer's code.
class EInOutError : public Exception {
 public:
  EInOutError(int code, std::string message) : Exception(std::move(message)), code_(code) {}
  int ErrorCode() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace framework
