#include "platform/linux/LinuxPlatform.h"

#include "platform/RegistryKeys.h"
#include "platform/linux/AutostartRegistry.h"
#include "platform/linux/DesktopShell.h"
#include "platform/linux/IdentityRegistry.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxThunk16.h"
#include "platform/linux/LockFileAtoms.h"
#include "platform/linux/PerfDataRegistry.h"
#include "platform/linux/RegistryRouter.h"

namespace platform {

namespace {

AutostartRegistry MakeAutostart() {
  AutostartFolders folders = DefaultAutostartFolders();
  return AutostartRegistry(folders.user, folders.system);
}
}  // namespace

struct LinuxPlatform::Parts {
  LinuxSystem system;
  LinuxThunk16 thunk16;
  IdentityRegistry identity;
  AutostartRegistry autostart = MakeAutostart();
  PerfDataRegistry perfData;
  RegistryRouter registry;
  LockFileAtoms atoms{DefaultAtomFolder()};
  LinuxProcess process;
  DesktopShell shell;
};

LinuxPlatform::LinuxPlatform() : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  // The Run keys lie below the identity key: mount them first, the first match wins.
  p.registry.Mount(RootKey::CurrentUser, std::string(kRunKey), p.autostart);
  p.registry.Mount(RootKey::LocalMachine, std::string(kRunKey), p.autostart);
  p.registry.Mount(RootKey::LocalMachine, std::string(kWindowsKey), p.identity);
  p.registry.Mount(RootKey::PerformanceData, "", p.perfData);
  services_ = Services{&p.system, &p.thunk16, &p.registry, &p.atoms, &p.process, &p.shell};
}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace platform
