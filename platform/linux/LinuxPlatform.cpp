/*
 * Builds each Linux service object once, owns them all in one heap-allocated Parts, mounts the
 * registry providers into the router and publishes plain pointers to the services in services_.
 * Those pointers point into Parts, so they stay valid only while this LinuxPlatform lives. The
 * mounts happen after every provider has been constructed.
 */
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
#include "platform/linux/UserConfigFolder.h"

namespace platform {

namespace {

// Both the user and the system autostart folder are derived from the user's configuration folder.
AutostartRegistry MakeAutostart(const std::string& userConfigFolder) {
  AutostartFolders folders = AutostartFoldersOf(userConfigFolder);
  return AutostartRegistry(folders.user, folders.system);
}

}  // namespace

struct LinuxPlatform::Parts {
  // The configuration folder is computed once by the caller and shared by autostart and process,
  // so both agree on it. Members are built in declaration order, not list order; identity,
  // registry and shell use their default constructors.
  Parts(const HostEnvironment& environment, const std::string& userConfigFolder)
      : system(environment.procRoot, environment.tempDir),
        thunk16(environment.procRoot),
        autostart(MakeAutostart(userConfigFolder)),
        perfData(environment.procRoot),
        atoms(ChooseAtomFolder(environment.runtimeDir, environment.tempDir)),
        process(userConfigFolder) {}

  LinuxSystem system;
  LinuxThunk16 thunk16;
  IdentityRegistry identity;
  AutostartRegistry autostart;
  PerfDataRegistry perfData;
  RegistryRouter registry;
  LockFileAtoms atoms;
  LinuxProcess process;
  DesktopShell shell;
};

LinuxPlatform::LinuxPlatform(const HostEnvironment& environment)
    : parts_(std::make_unique<Parts>(environment, UserConfigFolder(environment.configHome, environment.home))) {
  Parts& p = *parts_;
  // The Run keys lie below the identity key: mount them first, the first match wins.
  p.registry.Mount(RootKey::CurrentUser, std::string(kRunKey), p.autostart);
  p.registry.Mount(RootKey::LocalMachine, std::string(kRunKey), p.autostart);
  p.registry.Mount(RootKey::LocalMachine, std::string(kWindowsKey), p.identity);
  // The performance-data provider is mounted with an empty path under its own root.
  p.registry.Mount(RootKey::PerformanceData, "", p.perfData);
  // Pointers into the heap-held Parts, which the destructor frees.
  services_ = Services{&p.system, &p.thunk16, &p.registry, &p.atoms, &p.process, &p.shell};
}

// Defaulted here, where Parts is complete, as unique_ptr needs for its deletion.
LinuxPlatform::~LinuxPlatform() = default;

}  // namespace platform
