// One whole tick of the main form (actCheckExecute with all four indicators
// on and the measurement log written) on the Linux backend over a fixture
// procfs, beside the floor: a minimal C++ tick over the same files that makes
// the same texts (support/MinimalTick). Both run in the same process over the
// same tree, which moves to its other state before every tick; the step alone
// is measured too. Offscreen no tray takes the icons, and the pictures keep
// their index in both states, so no picture is copied while the ticks are
// timed.
// The summary at the end gives the ratio of the two (goal: at most 1.3), and
// how much of the tick is the two reads of every refresh the floor leaves out.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <QApplication>

#include "app/main/DisplaySettings.h"
#include "app/main/untMain.h"
#include "bench/support/HeapCount.h"
#include "bench/support/MinimalTick.h"
#include "bench/support/TickProcTree.h"
#include "framework/Application.h"
#include "framework/ApplicationWindow.h"
#include "framework/TextFile.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"
#include "measure/untCPU.h"
#include "platform/System.h"
#include "platform/linux/LinuxPlatform.h"

namespace {

// The Linux process service, but the program file lies in the scratch folder,
// so the settings file beside it is the benchmark's.
class ScratchProcess final : public platform::IProcess {
 public:
  ScratchProcess(platform::IProcess& real, std::string programPath)
      : real_(real), programPath_(std::move(programPath)) {}
  std::string ProgramPath() override { return programPath_; }
  std::uint32_t GetCurrentProcessId() override { return real_.GetCurrentProcessId(); }
  std::uint32_t GetPriorityClass() override { return real_.GetPriorityClass(); }
  bool SetPriorityClass(std::uint32_t priorityClass) override { return real_.SetPriorityClass(priorityClass); }
  bool RegisterServiceProcess(std::uint32_t processId, std::uint32_t type) override {
    return real_.RegisterServiceProcess(processId, type);
  }
  bool FileExists(std::string_view path) override { return real_.FileExists(path); }

 private:
  platform::IProcess& real_;
  std::string programPath_;
};

// A folder for the program file, its settings file, both logs and the
// per-user folders (single-instance locks, autostart), so nothing of the
// user's is touched and a running Lumitrax does not count as this instance.
std::string MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumitrax-tick-scratch-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  for (const char* sub : {"/runtime", "/config"}) std::filesystem::create_directories(pattern + sub);
  std::ofstream(pattern + "/lumitrax") << "";
  std::ofstream(pattern + "/Quobal.ini") << "[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n"
                                            "[System]\nConvertValues=0\nShowFree=0\nShowSomeNiceMessages=0\n"
                                            "RefreshInterval=500\nLogging=1\nLogFile="
                                         << pattern << "/tick.log\n";
  return pattern;
}

// The backend's folders: the fixture procfs tree and the scratch folder's own.
platform::HostEnvironment Environment(const std::string& procRoot, const std::string& scratch) {
  platform::HostEnvironment environment;
  environment.procRoot = procRoot;
  environment.configHome = scratch + "/config";
  environment.runtimeDir = scratch + "/runtime";
  return environment;
}

// Everything both ticks need, made once: the main form as the program makes
// it, with its timer stopped so that only the benchmark ticks.
struct TickWorld {
  explicit TickWorld(bench::TickProcTree& procTree)
      : tree(procTree),
        scratch(MakeScratchFolder()),
        backend(std::make_unique<platform::LinuxPlatform>(Environment(tree.Root(), scratch))),
        process(*backend->services().process, scratch + "/lumitrax"),
        minimal(tree.Root(), scratch + "/minimal.log") {
    services = backend->services();
    services.process = &process;
    measure::InitializeCPUUnit(services);
    framework::Application().SetTitle("Lumitrax");
    applicationWindow = std::make_unique<framework::ApplicationWindow>(framework::Application().Title());
    form = std::make_unique<lumitrax::TfrmMain>(services);
    form->tmrMain->SetEnabled(false);
  }
  ~TickWorld() {
    form.reset();
    applicationWindow.reset();
    measure::FinalizeCPUUnit();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  void Tick() { form->actCheckExecute(); }

  bench::TickProcTree& tree;
  std::string scratch;
  std::unique_ptr<platform::LinuxPlatform> backend;
  ScratchProcess process;
  platform::Services services;
  bench::MinimalTick minimal;
  std::unique_ptr<framework::ApplicationWindow> applicationWindow;
  std::unique_ptr<lumitrax::TfrmMain> form;
};

// The lines with their leading time masked: a second may turn between the two ticks.
std::string WithoutTimes(std::string text) {
  for (std::size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
    if (text.size() - line >= 8) text.replace(line, 8, "##:##:##");
    if (text.find('\n', line) == std::string::npos) break;
  }
  return text;
}

// Both ticks must make the same texts, or the comparison means nothing.
std::string Mismatch(TickWorld& w) {
  lumitrax::TfrmMain& f = *w.form;
  if (!lumitrax::Logging || !f.LogText().IsOpen()) return "the form does not log";
  for (auto* icon : {f.imgTraySwap, f.imgTrayRes, f.imgTrayRAM, f.imgTrayCPU})
    if (!icon->Active()) return "an indicator is off";
  w.tree.Step();  // the first samples of the processor counters
  w.Tick();
  w.minimal.Run();
  f.LogText().Rewrite();
  std::string expectedLog;
  for (int tick = 0; tick < 2; ++tick) {
    w.tree.Step();
    w.Tick();
    w.minimal.Run();
    expectedLog += w.minimal.LogLines();
    const std::string hints[] = {f.imgTraySwap->Hint(), f.imgTrayRes->Hint(), f.imgTrayRAM->Hint(),
                                 f.imgTrayCPU->Hint()};
    for (int i = 0; i < 4; ++i)
      if (hints[i] != w.minimal.Tooltip(i))
        return "tooltip '" + hints[i] + "' against '" + w.minimal.Tooltip(i) + "'";
  }
  f.LogText().CloseFile();
  std::ostringstream written;
  written << std::ifstream(lumitrax::LogFile, std::ios::binary).rdbuf();
  f.LogText().Rewrite();
  if (WithoutTimes(written.str()) != WithoutTimes(expectedLog))
    return "log\n" + written.str() + "against\n" + expectedLog;
  return {};
}

// Heap allocations per iteration, and the heap bytes each iteration left in
// use (a leak shows there).
struct HeapWatch {
  std::uint64_t allocations = bench::HeapAllocations();
  std::uint64_t bytes = bench::HeapBytesInUse();

  void Report(benchmark::State& state) const {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::HeapAllocations() - allocations),
                                                  benchmark::Counter::kAvgIterations);
    const double kept = static_cast<double>(bench::HeapBytesInUse()) - static_cast<double>(bytes);
    state.counters["kept_B"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
  }
};

void RegisterTicks(TickWorld& w) {
  benchmark::RegisterBenchmark("BM_Tick", [&w](benchmark::State& state) {
    const HeapWatch heap;
    for (auto _ : state) {
      w.tree.Step();
      w.Tick();
    }
    heap.Report(state);
  });
  benchmark::RegisterBenchmark("BM_MinimalTick", [&w](benchmark::State& state) {
    const HeapWatch heap;
    for (auto _ : state) {
      w.tree.Step();
      w.minimal.Run();
    }
    heap.Report(state);
  });
  benchmark::RegisterBenchmark("BM_FixtureStep", [&w](benchmark::State& state) {
    for (auto _ : state) w.tree.Step();
  });
  // The two reads of every refresh that no tooltip or log line needs, so the
  // floor leaves them out: the size of the root file system and the host name.
  benchmark::RegisterBenchmark("BM_SnapshotOnlyReads", [&w](benchmark::State& state) {
    platform::ISystem& system = *w.services.system;
    for (auto _ : state) {
      benchmark::DoNotOptimize(system.DriveCTotalBytes());
      benchmark::DoNotOptimize(system.ComputerName());
    }
  });
}

// The console table, and each benchmark's CPU and real time (the median when
// repeated) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  struct Times {
    double cpu = 0;
    double real = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
    }
  }
  std::map<std::string, Times> times;
};

void PrintSummary(const SummaryReporter& reporter) {
  const auto tick = reporter.times.find("BM_Tick");
  const auto minimal = reporter.times.find("BM_MinimalTick");
  if (tick == reporter.times.end() || minimal == reporter.times.end() || minimal->second.cpu <= 0) return;
  const auto step = reporter.times.find("BM_FixtureStep");
  const double stepCpu = step != reporter.times.end() ? step->second.cpu : 0;
  std::printf("\nTick:    %9.0f ns CPU %9.0f ns real\n", tick->second.cpu, tick->second.real);
  std::printf("Minimal: %9.0f ns CPU %9.0f ns real\n", minimal->second.cpu, minimal->second.real);
  const double ratio = tick->second.cpu / minimal->second.cpu;
  std::printf("Ratio tick / minimal: %.2f CPU, %.2f real", ratio, tick->second.real / minimal->second.real);
  if (stepCpu > 0 && minimal->second.cpu > stepCpu)
    std::printf(" (%.2f CPU without the fixture's step of %.0f ns)",
                (tick->second.cpu - stepCpu) / (minimal->second.cpu - stepCpu), stepCpu);
  std::printf("\nGoal: tick <= 1.3x minimal: %s\n", ratio <= 1.3 ? "met" : "MISSED");
  if (const auto reads = reporter.times.find("BM_SnapshotOnlyReads"); reads != reporter.times.end())
    std::printf("Of the tick, %.0f ns are the drive size and host name read on every refresh; without them: %.2f\n",
                reads->second.cpu, (tick->second.cpu - reads->second.cpu) / minimal->second.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // No tray icon of the benchmark may appear on a real desktop.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  bench::TickProcTree tree;
  QApplication application(argc, argv);
  {
    TickWorld world(tree);
    if (const std::string mismatch = Mismatch(world); !mismatch.empty()) {
      std::fprintf(stderr, "bench_tick: the two ticks differ: %s\n", mismatch.c_str());
      return 1;
    }
    RegisterTicks(world);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
  }
  benchmark::Shutdown();
  return 0;
}
