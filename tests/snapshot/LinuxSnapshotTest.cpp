// The snapshot over the Linux backend on a fixture procfs.
#include <gtest/gtest.h>

#include "ProcFixture.h"
#include "framework/FormatSettings.h"
#include "measure/sysinfo.h"
#include "platform/linux/IdentityRegistry.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxThunk16.h"
#include "platform/linux/RegistryRouter.h"

namespace {

// The date and time formats are fixed so the install-time text can be compared exactly. The
// services connect the fixture procfs, the resource thunk and the identity mounted under
// LocalMachine.
TEST(LinuxSnapshot, TextsFromTheFixtureTables) {
  const framework::TFormatSettings saved = framework::FormatSettings();
  framework::FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
  ProcFixture proc;
  platform::LinuxSystem system(proc.Root(), "");
  platform::LinuxThunk16 thunk(proc.Root());
  platform::IdentityRegistry identity(platform::IdentityRegistry::Identity{"Ada Lovelace", 0x253A4B2A});
  platform::RegistryRouter registry;
  registry.Mount(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows", identity);
  platform::Services services;
  services.system = &system;
  services.thunk16 = &thunk;
  services.registry = &registry;

  framework::TComponent owner(nullptr);
  measure::TSysInfo& info = *owner.Make<measure::TSysInfo>(services);
  // The identity has no organisation, and the text for a missing one is "unknown".
  EXPECT_EQ(info.RegOrganisation(), "unknown");
  EXPECT_EQ(info.RegOwner(), "Ada Lovelace");
  EXPECT_EQ(info.WinInstallDate(), "26.09.1998 09:25:20");
  EXPECT_EQ(info.WinType(), "Windows NT");
  EXPECT_EQ(info.MemTotal(), "16384000 KB");
  EXPECT_EQ(info.MemAvailable(), "4096000 KB");
  EXPECT_EQ(info.MemUsage(), "25 %");
  EXPECT_EQ(info.SwapFileSetting(), "2097152 KB");
  // 2097152 kB swap minus 1572864 kB free is 524288 kB in use, a quarter of the total.
  EXPECT_EQ(info.SwapFileSize(), "524288 KB");
  EXPECT_EQ(info.SwapFileUsage(), "25 %");
  EXPECT_EQ(info.WinPath(), "/");
  // These are the free shares of the fixture's kernel tables; LinuxThunk16Test traces them case by
  // case.
  EXPECT_EQ(info.FreeSystemRes(), "95 %");
  EXPECT_EQ(info.FreeGDIRes(), "97 %");
  EXPECT_EQ(info.FreeUserRes(), "95 %");

  // Swap is zero in total, and "0 %" is still expected rather than a failed division. 99999 of
  // 100000 file handles in use leaves 0 % free for both system and GDI.
  proc.Write("meminfo", "MemTotal: 1000 kB\nMemAvailable: 999 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
  proc.Write("sys/fs/file-nr", "99999\t0\t100000\n");
  // Refresh rereads the tables; without it the texts above would not change.
  info.Refresh();
  EXPECT_EQ(info.MemUsage(), "99 %");
  EXPECT_EQ(info.SwapFileUsage(), "0 %");
  EXPECT_EQ(info.FreeSystemRes(), "0 %");
  EXPECT_EQ(info.FreeGDIRes(), "0 %");
  framework::FormatSettings() = saved;
}

}  // namespace
