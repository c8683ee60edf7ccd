#pragma once
// A procfs tree for one tick (see ProcTree): meminfo, stat with four
// processors, loadavg and the kernel table limits. Its figures swap between
// two states at every Step, as a busy machine's do between two refreshes:
// memory and swap in use, tasks and file handles move, and each processor's
// counters grow by that state's load.
// Steps write straight into shared mappings of the files, so they cost no
// system call and little time beside the tick that reads them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ProcTree.h"

namespace bench {

class TickProcTree {
 public:
  static constexpr int kProcessors = 4;
  static constexpr std::uint64_t kTicksPerStep = 50;  // each processor's time per step, in clock ticks

  TickProcTree();
  ~TickProcTree();
  TickProcTree(const TickProcTree&) = delete;
  TickProcTree& operator=(const TickProcTree&) = delete;

  const std::string& Root() const { return tree_.Root(); }
  // Busy clock ticks of processor i in the step that led to the current state.
  static std::uint64_t BusyTicks(int state, int processor);
  int State() const { return state_; }
  void Step();

 private:
  // A file whose two states have the same length, so a step is one copy.
  struct SwappedFile {
    char* data = nullptr;
    std::array<std::string, 2> states;
  };
  struct Counter {
    char* digits = nullptr;  // ten digits in the mapped stat file
    std::uint64_t value = 0;
  };

  char* MapFile(const std::string& relative, const std::string& content);
  void AddSwappedFile(const std::string& relative, std::string first, std::string second);
  void WriteStat();

  ProcTree tree_;
  int state_ = 0;
  std::vector<SwappedFile> swapped_;
  // user, system, idle and iowait of each processor.
  std::array<std::array<Counter, 4>, kProcessors> counters_{};
  std::vector<std::pair<void*, std::size_t>> mappings_;
};

}  // namespace bench
