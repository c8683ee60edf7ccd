#pragma once
// A scratch tree for the autostart tests: a home whose config folder does not
// exist yet and a system autostart folder that does. Open to every user so a
// piece run as "nobody" can reach it; removed with everything in it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class ScratchFolders {
 public:
  ScratchFolders() {
    char pattern[] = "/tmp/lumitrax-autostart-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
    std::filesystem::create_directories(System());
    std::filesystem::create_directories(root_ + "/home");
  }
  ~ScratchFolders() {
    std::error_code ignored;
    // Folders made read-only by a test must be opened again before removal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0755);
    ::chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolders(const ScratchFolders&) = delete;
  ScratchFolders& operator=(const ScratchFolders&) = delete;

  const std::string& Root() const { return root_; }
  std::string User() const { return root_ + "/home/.config/autostart"; }
  std::string System() const { return root_ + "/etc/xdg/autostart"; }

  // Every path below the root, relative and sorted, to show what a call touched.
  std::vector<std::string> Tree() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      paths.push_back(std::filesystem::relative(entry.path(), root_).string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

 private:
  std::string root_;
};

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline mode_t PermissionBits(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}
