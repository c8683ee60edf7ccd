#pragma once
// Faults brought about inside the test process: a file size limit that makes
// writes fail as on a full disk, and the effective identity of an
// unprivileged user so that permission bits bite even when the suite runs as
// root. Each fault is lifted when its object goes out of scope.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace robustness {

// The names in folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// No file of this process grows beyond `bytes` while the object lives: writes
// past it fail with EFBIG (SIGXFSZ is ignored meanwhile), as on a full disk.
// Only the soft limit is lowered, so that it can be raised again.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

// The process acts as "nobody" (uid and gid 65534) while the object lives,
// when it runs as root; otherwise its own identity already lacks the rights.
// Only the effective ids change (for every thread), so root returns after.
class AsNobody {
 public:
  AsNobody() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) ok_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
  }
  ~AsNobody() {
    // The tests after this one must not run as nobody.
    if (wasRoot_ && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  bool Ok() const { return ok_; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool wasRoot_;
  bool ok_ = true;
};

}  // namespace robustness
