#include "bench/support/TickProcTree.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

// Busy clock ticks of each processor in a step, per state: processor 1's
// level (what sets the picture) stays at 4 tenths, the others move.
constexpr std::uint64_t kBusy[2][TickProcTree::kProcessors] = {{20, 6, 38, 1}, {22, 9, 35, 3}};

constexpr std::uint64_t kFirstCount = 1000000000;  // ten digits for every counter of the run
constexpr int kDigits = 10;

void PutDigits(char* at, std::uint64_t value) {
  for (int i = kDigits - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The lines of /proc/stat after the processors: a long interrupt line as on
// real machines, and the counts no tick reads.
std::string StatTail() {
  std::string text = "intr 918273645";
  for (int i = 0; i < 320; ++i) text += i % 7 == 0 ? " " + std::to_string(1000 + i * 37) : " 0";
  text +=
      "\nctxt 1928374650\nbtime 1700000000\nprocesses 2837465\nprocs_running 2\nprocs_blocked 0\n"
      "softirq 91827364 12 3847561 2 1928374 283746 0 1234 2938475 0 1827364\n";
  return text;
}

}  // namespace

std::uint64_t TickProcTree::BusyTicks(int state, int processor) { return kBusy[state][processor]; }

TickProcTree::TickProcTree() {
  // In both states memory is half free and swap a quarter used (same pictures),
  // while the figures in the texts change.
  AddSwappedFile("meminfo", ProcTree::FullMemInfo(11970864, 12422892, 6291452),
                 ProcTree::FullMemInfo(11870864, 12322892, 6191452));
  AddSwappedFile("loadavg", "0.52 0.58 0.59 1/223 22926\n", "0.61 0.58 0.59 3/231 22931\n");
  AddSwappedFile("sys/fs/file-nr", "1753\t0\t2465850\n", "1853\t0\t2465850\n");
  MapFile("sys/kernel/threads-max", "192705\n");
  MapFile("sys/kernel/pid_max", "32768\n");
  WriteStat();
}

TickProcTree::~TickProcTree() {
  for (const auto& [address, size] : mappings_) ::munmap(address, size);
}

char* TickProcTree::MapFile(const std::string& relative, const std::string& content) {
  tree_.Write(relative, "");
  const std::string path = tree_.PathOf(relative);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    throw std::runtime_error("cannot write " + path);
  void* address = ::mmap(nullptr, content.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (address == MAP_FAILED) throw std::runtime_error("cannot map " + path);
  mappings_.emplace_back(address, content.size());
  return static_cast<char*>(address);
}

void TickProcTree::AddSwappedFile(const std::string& relative, std::string first, std::string second) {
  if (first.size() != second.size()) throw std::logic_error(relative + ": the two states differ in length");
  SwappedFile file;
  file.data = MapFile(relative, first);
  file.states = {std::move(first), std::move(second)};
  swapped_.push_back(std::move(file));
}

void TickProcTree::WriteStat() {
  // Each processor line: user nice system idle iowait irq softirq steal guest
  // guest_nice; user, system, idle and iowait move, with ten digits each.
  std::string text = "cpu  4000000000 1234 4000000000 4000000000 4000000000 0 5678 0 0 0\n";
  std::size_t offsets[kProcessors][4];
  for (int cpu = 0; cpu < kProcessors; ++cpu) {
    const std::string first = std::to_string(kFirstCount);
    text += "cpu" + std::to_string(cpu) + " ";
    offsets[cpu][0] = text.size();
    text += first + " 321 ";
    offsets[cpu][1] = text.size();
    text += first + " ";
    offsets[cpu][2] = text.size();
    text += first + " ";
    offsets[cpu][3] = text.size();
    text += first + " 0 1420 0 0 0\n";
  }
  text += StatTail();
  char* data = MapFile("stat", text);
  for (int cpu = 0; cpu < kProcessors; ++cpu)
    for (int field = 0; field < 4; ++field)
      counters_[cpu][field] = {data + offsets[cpu][field], kFirstCount};
}

void TickProcTree::Step() {
  state_ ^= 1;
  for (const SwappedFile& file : swapped_) {
    const std::string& text = file.states[state_];
    std::memcpy(file.data, text.data(), text.size());
  }
  for (int cpu = 0; cpu < kProcessors; ++cpu) {
    const std::uint64_t busy = kBusy[state_][cpu];
    const std::uint64_t systemPart = busy / 4;
    const std::uint64_t growth[4] = {busy - systemPart, systemPart, kTicksPerStep - busy - 1, 1};
    for (int field = 0; field < 4; ++field) {
      Counter& counter = counters_[cpu][field];
      counter.value += growth[field];
      PutDigits(counter.digits, counter.value);
    }
  }
}

}  // namespace bench
