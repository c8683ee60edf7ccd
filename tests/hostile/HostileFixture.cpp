#include "hostile/HostileFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/SafeCall.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"
#include "measure/untCPU.h"

namespace hostile_test {

namespace fs = std::filesystem;

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) saved_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (saved_)
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ProcTree::ProcTree(std::string root) : root_(std::move(root)) { fs::create_directories(root_); }

void ProcTree::Write(const std::string& relative, const std::string& content) const {
  const fs::path path = PathOf(relative);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void ProcTree::Remove(const std::string& relative) const { fs::remove_all(PathOf(relative)); }

void ProcTree::MakeDirectory(const std::string& relative) const {
  Remove(relative);
  fs::create_directories(PathOf(relative));
}

std::string ProcTree::MemInfo(unsigned long total, unsigned long available, unsigned long swapTotal,
                              unsigned long swapFree) {
  return "MemTotal:       " + std::to_string(total) + " kB\nMemFree:        " + std::to_string(available / 2) +
         " kB\nMemAvailable:   " + std::to_string(available) + " kB\nBuffers:        1024 kB\nSwapCached:     0 kB\n" +
         "SwapTotal:      " + std::to_string(swapTotal) + " kB\nSwapFree:       " + std::to_string(swapFree) +
         " kB\nHugePages_Total:       0\n";
}

std::string ProcTree::Stat(const std::vector<unsigned>& numbers, unsigned long total) {
  const unsigned long idle = total / 4;
  const unsigned long busy = total - idle;
  std::string summary = "cpu  " + std::to_string(busy * numbers.size()) + " 0 0 " +
                        std::to_string(idle * numbers.size()) + " 0 0 0 0 0 0\n";
  std::string lines;
  for (unsigned n : numbers)
    lines += "cpu" + std::to_string(n) + " " + std::to_string(busy) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n";
  return summary + lines + "intr 12345 0 0\nctxt 98765\nbtime 1700000000\nprocesses 4242\n";
}

std::vector<unsigned> ProcTree::Processors(unsigned count) {
  std::vector<unsigned> numbers;
  for (unsigned n = 0; n < count; ++n) numbers.push_back(n);
  return numbers;
}

std::string ProcTree::Healthy(const std::string& relative) {
  if (relative == "meminfo") return MemInfo(131072, 32768, 300000, 180000);
  if (relative == "stat") return Stat(Processors(2), 1000);
  if (relative == "loadavg") return "0.52 0.58 0.59 2/200 12345\n";
  if (relative == "sys/fs/file-nr") return "1000\t0\t10000\n";
  if (relative == "sys/kernel/threads-max") return "1000\n";
  if (relative == "sys/kernel/pid_max") return "4194304\n";
  throw std::invalid_argument("no such procfs file: " + relative);
}

void ProcTree::WriteHealthy() const {
  for (const char* file : kFiles) Write(file, Healthy(file));
}

void HostileFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  proc = std::make_unique<ProcTree>(dir_.filePath("proc").toStdString());
  hostProc_ = std::make_unique<ScopedEnv>("HOST_PROC", proc->Root());
  configHome_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", dir_.filePath("config").toStdString());
  // A name no installed autostart entry has: the form removes the machine-wide one of its own name.
  const std::string program = dir_.filePath("lumitrax-hostile-test").toStdString();
  process_.SetProgramPath(program);
  process_.AddFile(program);
  proc->WriteHealthy();

  framework::Application().SetTitle("Lumitrax");
  framework::Application().ClearRepeatedException();
  // The expected texts group thousands with "." beside a decimal ","; log
  // lines begin with an eight-character time.
  framework::FormatSettings().DecimalSeparator = ',';
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
  lumitrax::ModalDepth = 0;
  lumitrax::Logging = false;
  lumitrax::LogFile.clear();
  previousHook_ = framework::SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned) {
    boxes.push_back({std::string(text), std::string(caption)});
    ++openBoxes_;
    if (openBoxes_ > deepestBox) deepestBox = openBoxes_;
    for (int i = 0; i < ticksInsideBox; ++i) Tick();
    --openBoxes_;
    return framework::IDOK;
  });
}

void HostileFixture::TearDown() {
  form_.reset();
  if (unitStarted_) measure::FinalizeCPUUnit();
  framework::SetMessageBoxHook(previousHook_);
  framework::Application().ClearRepeatedException();
  lumitrax::ModalDepth = 0;
  lumitrax::Logging = false;
  lumitrax::LogFile.clear();
}

lumitrax::TfrmMain& HostileFixture::Form() {
  if (form_) return *form_;
  std::ofstream ini(dir_.filePath("Quobal.ini").toStdString(), std::ios::binary);
  ini << "[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n[System]\nShowSomeNiceMessages=0\n"
      << "ShowFree=" << (showFree_ ? 1 : 0) << "\nLogging=" << (logging_ ? 1 : 0) << "\nLogFile=" << LogPath() << "\n";
  ini.close();

  // The real backend reads $HOST_PROC when it is made.
  linux_ = std::make_unique<platform::LinuxPlatform>();
  platform::Services services = linux_->services();
  services.atoms = &atoms_;
  services.process = &process_;
  services.shell = &shell_;
  measure::InitializeCPUUnit(services);
  unitStarted_ = true;
  form_ = std::make_unique<lumitrax::TfrmMain>(services);
  form_->tmrMain->SetEnabled(false);
  return *form_;
}

void HostileFixture::Tick() {
  lumitrax::TfrmMain& form = Form();
  framework::SafeCall([&form] { form.actCheckExecute(); });
}

std::string HostileFixture::SwapHint() { return Form().imgTraySwap->Hint(); }
std::string HostileFixture::ResHint() { return Form().imgTrayRes->Hint(); }
std::string HostileFixture::RamHint() { return Form().imgTrayRAM->Hint(); }
std::string HostileFixture::CpuHint() { return Form().imgTrayCPU->Hint(); }

}  // namespace hostile_test
