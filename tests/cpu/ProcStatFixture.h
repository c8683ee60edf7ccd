#pragma once
// A /proc/stat of the test's making in a procfs tree of its own, rewritten in
// place so that a reader that keeps the file open sees each new content.
#include <cstdint>
#include <string>
#include <vector>

#include "support/ProcTree.h"

namespace cputest {

// The times of one "cpuN" line in clock ticks, in the file's order of fields.
struct CpuTimes {
  std::uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
  std::uint64_t guest = 0, guestNice = 0;
  std::uint64_t Total() const { return user + nice + system + idle + iowait + irq + softirq + steal; }
};

// Busy and idle ticks of a processor, split over the fields.
inline CpuTimes Times(std::uint64_t busy, std::uint64_t idle) {
  CpuTimes t;
  t.user = busy / 2;
  t.system = busy - busy / 2;
  t.idle = idle - idle / 4;
  t.iowait = idle / 4;
  return t;
}

inline std::string StatText(std::uint64_t bootTime, const std::vector<CpuTimes>& cpus) {
  auto line = [](const std::string& name, const CpuTimes& t) {
    std::string text = name;
    for (std::uint64_t v : {t.user, t.nice, t.system, t.idle, t.iowait, t.irq, t.softirq, t.steal, t.guest, t.guestNice})
      text += ' ' + std::to_string(v);
    return text + '\n';
  };
  CpuTimes all;
  for (const CpuTimes& t : cpus) all.idle += t.idle, all.user += t.user;
  std::string text = line("cpu ", all);
  for (std::size_t i = 0; i < cpus.size(); ++i) text += line("cpu" + std::to_string(i), cpus[i]);
  text += "intr 123456 1 2 3 4 5 6 7 8 9\nctxt 987654\nbtime " + std::to_string(bootTime) +
          "\nprocesses 4321\nprocs_running 2\nprocs_blocked 0\nsoftirq 1 2 3\n";
  return text;
}

class ProcStatFile {
 public:
  const std::string& Root() const { return tree_.Root(); }
  std::string Path() const { return tree_.PathOf("stat"); }
  void Write(const std::string& text) const { tree_.Write("stat", text); }
  void Write(std::uint64_t bootTime, const std::vector<CpuTimes>& cpus) const { Write(StatText(bootTime, cpus)); }

 private:
  ProcTree tree_;
};

}  // namespace cputest
