#pragma once
// A procfs file held open and re-read from offset 0 with pread into a buffer
// that is kept and only grows, so that steady sampling neither opens files nor
// allocates.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProcFile {
 public:
  explicit ProcFile(std::string path);
  ~ProcFile();
  ProcFile(const ProcFile&) = delete;
  ProcFile& operator=(const ProcFile&) = delete;

  // The whole current content; throws platform::Error naming the file when it
  // cannot be opened or read. A file that failed is opened again next time.
  std::string_view Read();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

}  // namespace platform
