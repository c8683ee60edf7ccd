/*
 * Reads a procfs file whole, opening it on the first Read and keeping both the descriptor and the
 * buffer between calls.
 */
#include "platform/linux/ProcFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Error.h"

namespace platform {

ProcFile::ProcFile(std::string path) : path_(std::move(path)), buffer_(4096) {}

ProcFile::~ProcFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view ProcFile::Read() {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error("Cannot open " + path_ + ": " + std::strerror(errno));
  }
  std::size_t length = 0;
  for (;;) {
    // Each pass reads at the offset reached so far into the unused tail of the buffer, so after a
    // doubling the next pass continues where the last one stopped.
    const ssize_t n = ::pread(fd_, buffer_.data() + length, buffer_.size() - length, static_cast<off_t>(length));
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may overwrite it; closing makes the next Read open the
      // file again.
      const int err = errno;
      ::close(fd_);
      fd_ = -1;
      throw Error("Cannot read " + path_ + ": " + std::strerror(err));
    }
    const auto space = buffer_.size() - length;
    length += static_cast<std::size_t>(n);
    // A procfs read fills the buffer unless the file has ended.
    if (static_cast<std::size_t>(n) < space) break;
    buffer_.resize(buffer_.size() * 2);
  }
  return {buffer_.data(), length};
}

}  // namespace platform
