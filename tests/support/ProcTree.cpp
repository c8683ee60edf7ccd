/*
 * Builds a fake procfs under a temporary folder: Write, Remove and MakeDirectory work on paths
 * relative to root_, and Environment hands that root to the backend. The static functions only
 * produce file texts: MemInfo and FullMemInfo for meminfo, Stat for stat. Healthy maps each name
 * in kFiles to its normal content, and WriteHealthy writes them all.
 */
#include "support/ProcTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Each of the three %8llu fields pads its value to eight characters, so any values of up to eight
// digits give texts of equal length; a larger value makes the text longer.
constexpr const char* kFullMemInfoFormat =
    "MemTotal:       24683500 kB\nMemFree:        %8llu kB\nMemAvailable:   %8llu kB\n"
    "Buffers:            5020 kB\nCached:           638172 kB\nSwapCached:            0 kB\n"
    "Active:           311828 kB\nInactive:        2176332 kB\nActive(anon):        324 kB\n"
    "Inactive(anon):  1857304 kB\nActive(file):     311504 kB\nInactive(file):   319028 kB\n"
    "Unevictable:       22584 kB\nMlocked:           19288 kB\nSwapTotal:       8388604 kB\n"
    "SwapFree:        %8llu kB\nZswap:                 0 kB\nZswapped:              0 kB\n"
    "Dirty:             24212 kB\nWriteback:             0 kB\nAnonPages:       1867656 kB\n"
    "Mapped:            52376 kB\nShmem:             12656 kB\nKReclaimable:      80016 kB\n"
    "Slab:             108192 kB\nSReclaimable:      80016 kB\nSUnreclaim:        28176 kB\n"
    "KernelStack:        3600 kB\nPageTables:        11124 kB\nSecPageTables:         0 kB\n"
    "NFS_Unstable:          0 kB\nBounce:                0 kB\nWritebackTmp:          0 kB\n"
    "CommitLimit:    12341748 kB\nCommitted_AS:    2122492 kB\nVmallocTotal:   34359738367 kB\n"
    "VmallocUsed:       16348 kB\nVmallocChunk:          0 kB\nPercpu:              744 kB\n"
    "AnonHugePages:         0 kB\nShmemHugePages:        0 kB\nShmemPmdMapped:        0 kB\n"
    "FileHugePages:         0 kB\nFilePmdMapped:         0 kB\nBalloon:               0 kB\n"
    "HugePages_Total:       0\nHugePages_Free:        0\nHugePages_Rsvd:        0\n"
    "HugePages_Surp:        0\nHugepagesize:       2048 kB\nHugetlb:               0 kB\n"
    "DirectMap4k:       26624 kB\nDirectMap2M:    25139200 kB\n";

}  // namespace

// The root is "<temp folder>/proc" and exists from construction on, even before the first Write.
ProcTree::ProcTree() : root_(dir_ / "proc") { fs::create_directories(root_); }

// Parent folders are made first, so nested names such as "sys/fs/file-nr" work on an empty tree.
// An existing file is truncated and rewritten rather than replaced, so it keeps its inode.
void ProcTree::Write(const std::string& relative, const std::string& content) const {
  const fs::path path = PathOf(relative);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// remove_all takes a file or a whole folder and ignores a path that does not exist.
void ProcTree::Remove(const std::string& relative) const { fs::remove_all(PathOf(relative)); }

// Removing first turns a file at that path into a folder, and an existing folder becomes an empty
// one.
void ProcTree::MakeDirectory(const std::string& relative) const {
  Remove(relative);
  fs::create_directories(PathOf(relative));
}

// Only procRoot is set; every other field keeps its default.
platform::HostEnvironment ProcTree::Environment() const {
  platform::HostEnvironment environment;
  environment.procRoot = root_;
  return environment;
}

std::string ProcTree::MemInfo(unsigned long total, unsigned long available, unsigned long swapTotal,
                              unsigned long swapFree) {
  // MemFree is half of MemAvailable: available 32768 gives MemFree 16384.
  return "MemTotal:       " + std::to_string(total) + " kB\nMemFree:        " + std::to_string(available / 2) +
         " kB\nMemAvailable:   " + std::to_string(available) + " kB\nBuffers:        1024 kB\nSwapCached:     0 kB\n" +
         "SwapTotal:      " + std::to_string(swapTotal) + " kB\nSwapFree:       " + std::to_string(swapFree) +
         " kB\nHugePages_Total:       0\n";
}

std::string ProcTree::FullMemInfo(unsigned long long memFree, unsigned long long available,
                                  unsigned long long swapFree) {
  char text[4096];
  // The argument order follows the format's fields: MemFree, MemAvailable, SwapFree.
  std::snprintf(text, sizeof text, kFullMemInfoFormat, memFree, available, swapFree);
  return text;
}

// With total 1000, idle is 250 and busy 750; with two processors the summary "cpu" line holds 1500
// busy and 500 idle.
std::string ProcTree::Stat(const std::vector<unsigned>& numbers, unsigned long total) {
  const unsigned long idle = total / 4;
  const unsigned long busy = total - idle;
  std::string summary = "cpu  " + std::to_string(busy * numbers.size()) + " 0 0 " +
                        std::to_string(idle * numbers.size()) + " 0 0 0 0 0 0\n";
  std::string lines;
  for (unsigned n : numbers)
    lines += "cpu" + std::to_string(n) + " " + std::to_string(busy) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n";
  // The trailing lines are fixed.
  return summary + lines + "intr 12345 0 0\nctxt 98765\nbtime 1700000000\nprocesses 4242\n";
}

// Processors(3) gives {0, 1, 2}, with no gaps.
std::vector<unsigned> ProcTree::Processors(unsigned count) {
  std::vector<unsigned> numbers;
  for (unsigned n = 0; n < count; ++n) numbers.push_back(n);
  return numbers;
}

// In file-nr, 1000 handles of 10000 make the 10 %; the 200 of loadavg's "2/200" against
// threads-max 1000 makes the 20 %.
std::string ProcTree::Healthy(const std::string& relative) {
  if (relative == "meminfo") return MemInfo(131072, 32768, 300000, 180000);
  if (relative == "stat") return Stat(Processors(2), 1000);
  if (relative == "loadavg") return "0.52 0.58 0.59 2/200 12345\n";
  if (relative == "sys/fs/file-nr") return "1000\t0\t10000\n";
  if (relative == "sys/kernel/threads-max") return "1000\n";
  if (relative == "sys/kernel/pid_max") return "4194304\n";
  // Every name in kFiles needs a case here, or WriteHealthy throws.
  throw std::invalid_argument("no such procfs file: " + relative);
}

void ProcTree::WriteHealthy() const {
  for (const char* file : kFiles) Write(file, Healthy(file));
}
