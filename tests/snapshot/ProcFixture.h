#pragma once
// A procfs tree in a temporary folder, named by $HOST_PROC while the fixture
// lives. Files are rewritten in place, so a reader that keeps them open sees
// the new content.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

class ProcFixture {
 public:
  ProcFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumitrax-proc-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    if (const char* old = std::getenv("HOST_PROC")) saved_ = old;
    ::setenv("HOST_PROC", root.c_str(), 1);
    Write("meminfo",
          "MemTotal:       16384000 kB\n"
          "MemFree:         1024000 kB\n"
          "MemAvailable:    4096000 kB\n"
          "Buffers:          102400 kB\n"
          "SwapCached:            0 kB\n"
          "SwapTotal:       2097152 kB\n"
          "SwapFree:        1572864 kB\n"
          "HugePages_Total:       0\n");
    Write("sys/fs/file-nr", "3000\t0\t100000\n");
    Write("loadavg", "0.52 0.58 0.59 2/500 12345\n");
    Write("sys/kernel/threads-max", "10000\n");
    Write("sys/kernel/pid_max", "4194304\n");
  }
  ~ProcFixture() {
    if (saved_)
      ::setenv("HOST_PROC", saved_->c_str(), 1);
    else
      ::unsetenv("HOST_PROC");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  ProcFixture(const ProcFixture&) = delete;
  ProcFixture& operator=(const ProcFixture&) = delete;

  void Write(const std::string& relative, const std::string& content) const {
    const auto path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(std::filesystem::path(root) / relative); }

  std::string root;

 private:
  std::optional<std::string> saved_;
};
