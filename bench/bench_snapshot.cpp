// The snapshot's refresh on the Linux backend, beside the floor: a minimal
// C++ read of the same procfs files that builds the same figure texts. Both
// run over one fixture procfs tree ($HOST_PROC), so the difference is the
// snapshot's own overhead. Each benchmark also reports heap allocations per
// iteration (C and C++ alike).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/support/HeapCount.h"
#include "measure/sysinfo.h"
#include "platform/linux/IdentityRegistry.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxThunk16.h"
#include "platform/linux/RegistryRouter.h"

namespace {

constexpr const char* kMemInfo =
    "MemTotal:       24683500 kB\nMemFree:        21970864 kB\nMemAvailable:   22422892 kB\n"
    "Buffers:            5020 kB\nCached:           638172 kB\nSwapCached:            0 kB\n"
    "Active:           311828 kB\nInactive:        2176332 kB\nActive(anon):        324 kB\n"
    "Inactive(anon):  1857304 kB\nActive(file):     311504 kB\nInactive(file):   319028 kB\n"
    "Unevictable:       22584 kB\nMlocked:           19288 kB\nSwapTotal:       8388604 kB\n"
    "SwapFree:        6291452 kB\nZswap:                 0 kB\nZswapped:              0 kB\n"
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

// The procfs files the snapshot reads, in a temporary folder named by
// $HOST_PROC for the whole run. Made before any backend is constructed.
class ProcTree {
 public:
  ProcTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumitrax-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    Write("meminfo", kMemInfo);
    Write("sys/fs/file-nr", "1753\t0\t2465850\n");
    Write("loadavg", "16.29 17.32 12.51 15/223 22926\n");
    Write("sys/kernel/threads-max", "192705\n");
    Write("sys/kernel/pid_max", "32768\n");
    ::setenv("HOST_PROC", root_.c_str(), 1);
  }
  ~ProcTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::string& Root() const { return root_; }

 private:
  void Write(const std::string& relative, const char* content) const {
    const auto path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }
  std::string root_;
};

const ProcTree& Tree() {
  static const ProcTree tree;
  return tree;
}

// The Linux services the snapshot uses, mounted as the program does.
struct LinuxBackend {
  LinuxBackend() : identity(platform::IdentityRegistry::Identity{"Ada Lovelace", 0x253A4B2A}) {
    registry.Mount(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows", identity);
    services.system = &system;
    services.thunk16 = &thunk16;
    services.registry = &registry;
  }
  platform::LinuxSystem system;
  platform::LinuxThunk16 thunk16;
  platform::IdentityRegistry identity;
  platform::RegistryRouter registry;
  platform::Services services;
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before),
                                                benchmark::Counter::kAvgIterations);
}

void BM_SysInfoRefresh(benchmark::State& state) {
  Tree();
  LinuxBackend backend;
  framework::TComponent owner(nullptr);
  measure::TSysInfo& info = *owner.Make<measure::TSysInfo>(backend.services);
  const std::uint64_t before = bench::HeapAllocations();
  for (auto _ : state) {
    info.Refresh();
    benchmark::DoNotOptimize(info.FreeUserRes().data());
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_SysInfoRefresh);

// The floor: the same files opened once, read with pread at offset 0, the
// numbers picked out with the C library, the procfs texts made with snprintf.
class MinimalReader {
 public:
  explicit MinimalReader(const std::string& root) {
    const char* names[] = {"/meminfo", "/sys/fs/file-nr", "/loadavg", "/sys/kernel/threads-max",
                           "/sys/kernel/pid_max"};
    for (int i = 0; i < kFiles; ++i) fds_[i] = ::open((root + names[i]).c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~MinimalReader() {
    for (int fd : fds_) ::close(fd);
  }

  void Sample() {
    const char* mem = Read(0);
    const unsigned long long total = Field(mem, "MemTotal:"), available = Field(mem, "MemAvailable:");
    const unsigned long long swap = Field(mem, "SwapTotal:"), swapFree = Field(mem, "SwapFree:");
    std::snprintf(memTotal, sizeof memTotal, "%llu KB", total);
    std::snprintf(memAvailable, sizeof memAvailable, "%llu KB", available);
    std::snprintf(memUsage, sizeof memUsage, "%llu %%", total ? available * 100 / total : 0);
    std::snprintf(swapSetting, sizeof swapSetting, "%llu KB", swap);
    std::snprintf(swapSize, sizeof swapSize, "%llu KB", swap - swapFree);
    std::snprintf(swapUsage, sizeof swapUsage, "%llu %%", swap ? 100 - swapFree * 100 / swap : 0);

    unsigned long long allocated = 0, unused = 0, fileMax = 1, tasks = 0;
    std::sscanf(Read(1), "%llu %llu %llu", &allocated, &unused, &fileMax);
    std::sscanf(Read(2), "%*s %*s %*s %*u/%llu", &tasks);
    const unsigned long long threadsMax = std::strtoull(Read(3), nullptr, 10);
    const unsigned long long pidMax = std::strtoull(Read(4), nullptr, 10);
    const unsigned long long taskMax = threadsMax < pidMax ? threadsMax : pidMax;
    const unsigned long long gdi = (fileMax - (allocated - unused)) * 100 / fileMax;
    const unsigned long long user = (taskMax - tasks) * 100 / taskMax;
    std::snprintf(freeSystem, sizeof freeSystem, "%llu %%", gdi < user ? gdi : user);
    std::snprintf(freeGdi, sizeof freeGdi, "%llu %%", gdi);
    std::snprintf(freeUser, sizeof freeUser, "%llu %%", user);
  }

  char memTotal[32], memAvailable[32], memUsage[16], swapSetting[32], swapSize[32], swapUsage[16];
  char freeSystem[16], freeGdi[16], freeUser[16];

 private:
  static constexpr int kFiles = 5;

  const char* Read(int file) {
    const ssize_t n = ::pread(fds_[file], buffer_, sizeof buffer_ - 1, 0);
    buffer_[n > 0 ? n : 0] = '\0';
    return buffer_;
  }
  static unsigned long long Field(const char* text, const char* key) {
    const char* at = std::strstr(text, key);
    return at ? std::strtoull(at + std::strlen(key), nullptr, 10) : 0;
  }

  int fds_[kFiles] = {};
  char buffer_[8192];
};

// Both sides must make the same texts, or the comparison means nothing.
bool SameTexts(const MinimalReader& r, const measure::TSysInfo& info) {
  return info.MemTotal() == r.memTotal && info.MemAvailable() == r.memAvailable && info.MemUsage() == r.memUsage &&
         info.SwapFileSetting() == r.swapSetting && info.SwapFileSize() == r.swapSize &&
         info.SwapFileUsage() == r.swapUsage && info.FreeSystemRes() == r.freeSystem &&
         info.FreeGDIRes() == r.freeGdi && info.FreeUserRes() == r.freeUser;
}

void BM_MinimalRead(benchmark::State& state) {
  MinimalReader reader(Tree().Root());
  {
    LinuxBackend backend;
    framework::TComponent owner(nullptr);
    const measure::TSysInfo& info = *owner.Make<measure::TSysInfo>(backend.services);
    reader.Sample();
    if (!SameTexts(reader, info)) state.SkipWithError("the minimal read makes other texts than the snapshot");
  }
  const std::uint64_t before = bench::HeapAllocations();
  for (auto _ : state) {
    reader.Sample();
    benchmark::DoNotOptimize(reader.freeUser);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MinimalRead);

}  // namespace

BENCHMARK_MAIN();
