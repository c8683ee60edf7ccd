#include "hostile/HostileFixture.h"

#include <sys/stat.h>

namespace hostile_test {

void HostileFixture::SetUp() {
  MainFormFixture::SetUp();
  // A name no installed autostart entry has: the form removes the machine-wide one of its own name.
  const std::string program = Path("lumitrax-hostile-test");
  process.SetProgramPath(program);
  process.AddFile(program);
  proc->WriteHealthy();
  // The probe's first reading is the one since boot, as the program's.
  takeFirstSample = false;
  boxRecorder.whileShown = [this] {
    for (int i = 0; i < ticksInsideBox; ++i) TimerTick();
  };
}

platform::Services HostileFixture::StartServices() {
  WriteIni("[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n[System]\nShowSomeNiceMessages=0\nShowFree=" +
           std::string(showFree_ ? "1" : "0") + "\nLogging=" + (logging_ ? "1" : "0") + "\nLogFile=" + LogPath() +
           "\n");
  platform::HostEnvironment environment = proc->Environment();
  environment.configHome = Path("config");
  environment.runtimeDir = Path("runtime");
  environment.tempDir = dir.Path();
  ::mkdir(environment.runtimeDir.c_str(), 0700);
  // Once per test: the probe's unit keeps the services of the first start.
  if (!linux_) linux_ = std::make_unique<platform::LinuxPlatform>(environment);
  platform::Services services = linux_->services();
  services.atoms = &atoms;
  services.process = &process;
  services.shell = &shell;
  return services;
}

}  // namespace hostile_test
