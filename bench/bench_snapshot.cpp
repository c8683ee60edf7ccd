// The snapshot's refresh on the Linux backend, beside the floor: a minimal
// C++ read of the same procfs files that builds the same figure texts. Both
// run over one fixture procfs tree, so the difference is the
// snapshot's own overhead. Each benchmark also reports heap allocations per
// iteration (C and C++ alike).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/HeapCount.h"
#include "measure/sysinfo.h"
#include "platform/linux/IdentityRegistry.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxThunk16.h"
#include "platform/linux/RegistryRouter.h"
#include "tests/support/ProcTree.h"

namespace {

// The procfs files the snapshot reads, made once for the whole run.
const ProcTree& Tree() {
  static const ProcTree tree;
  static const bool written = [] {
    tree.Write("meminfo", ProcTree::FullMemInfo(21970864, 22422892, 6291452));
    tree.Write("sys/fs/file-nr", "1753\t0\t2465850\n");
    tree.Write("loadavg", "16.29 17.32 12.51 15/223 22926\n");
    tree.Write("sys/kernel/threads-max", "192705\n");
    tree.Write("sys/kernel/pid_max", "32768\n");
    return true;
  }();
  (void)written;
  return tree;
}

// The Linux services the snapshot uses, mounted as the program does.
struct LinuxBackend {
  LinuxBackend()
      : system(Tree().Root(), ""),
        thunk16(Tree().Root()),
        identity(platform::IdentityRegistry::Identity{"Ada Lovelace", 0x253A4B2A}) {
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
