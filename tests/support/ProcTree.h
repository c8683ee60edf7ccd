#pragma once
// A procfs tree of the test's making, in a temporary folder of its own that
// goes with the object: the Linux backend reads it when handed Root() as its
// proc root (see Environment). Writes go in place (same inode), as procfs
// changes under a reader that keeps its files open. Tests and benchmarks
// share it.
#include <string>
#include <vector>

#include "platform/linux/HostEnvironment.h"
#include "support/TempDir.h"

class ProcTree {
 public:
  ProcTree();

  const std::string& Root() const { return root_; }
  std::string PathOf(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& content) const;
  void Remove(const std::string& relative) const;
  void MakeDirectory(const std::string& relative) const;
  // An environment that names this tree and no other folder.
  platform::HostEnvironment Environment() const;

  // Content in the kernel's shapes. Sizes in kB.
  static std::string MemInfo(unsigned long total, unsigned long available, unsigned long swapTotal,
                             unsigned long swapFree);
  // The whole meminfo of a 24 GB machine with 8 GB swap, every figure in a
  // field of fixed width, so that files of two states have the same length.
  static std::string FullMemInfo(unsigned long long memFree, unsigned long long available,
                                 unsigned long long swapFree);
  // One "cpuN" line per entry of numbers (so a gap is an offline processor),
  // each with `total` ticks of which a quarter idle: every processor stays at
  // a load of 75 % from one write to the next however `total` grows.
  static std::string Stat(const std::vector<unsigned>& numbers, unsigned long total);
  static std::vector<unsigned> Processors(unsigned count);

  // The healthy tree: 131072 kB memory, 32768 kB available, swap 300000 kB
  // with 180000 kB free, file handles 10 % and tasks 20 % used, two
  // processors. Healthy(file) is the content of one of its files.
  static std::string Healthy(const std::string& relative);
  void WriteHealthy() const;
  static constexpr const char* kFiles[] = {"meminfo", "stat", "loadavg", "sys/fs/file-nr", "sys/kernel/threads-max",
                                           "sys/kernel/pid_max"};

 private:
  TempDir dir_;
  std::string root_;
};
