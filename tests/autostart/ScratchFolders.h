#pragma once
// A scratch tree for the autostart tests: a home whose config folder does not
// exist yet and a system autostart folder that does, in a TempDir.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

class ScratchFolders {
 public:
  ScratchFolders() {
    std::filesystem::create_directories(System());
    std::filesystem::create_directories(dir_ / "home");
  }

  const std::string& Root() const { return dir_.Path(); }
  std::string User() const { return dir_ / "home/.config/autostart"; }
  std::string System() const { return dir_ / "etc/xdg/autostart"; }

  // Every path below the root, relative and sorted, to show what a call touched.
  std::vector<std::string> Tree() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
      paths.push_back(std::filesystem::relative(entry.path(), Root()).string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

 private:
  TempDir dir_;
};
