// The autostart component over the Linux registry: the router with the XDG
// autostart folders mounted at the Run key of both roots.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "autostart/ScratchFolders.h"
#include "components/AutoRunner.h"
#include "platform/linux/AutostartRegistry.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/RegistryRouter.h"
#include "support/Unprivileged.h"

namespace {

using components::TAutoRunner;
using components::TAutoRunWhere;
using components::TRegLocation;
using platform::RootKey;

// Quotes, a dollar sign, a percent sign, a backslash and spaces in one path, so every comparison
// with Entry(kProgram) checks that the component hands this path through the desktop-entry
// encoding unchanged.
constexpr const char* kProgram = R"(/opt/Mein "Programm"/$1 100%\quobal)";

// Expected file contents for a program path; the dereference assumes MakeAutostartEntry accepts
// every path these tests pass.
std::string Entry(const std::string& program) { return *platform::MakeAutostartEntry("Quobal", program); }

class AutoRunnerOnFoldersTest : public testing::Test {
 protected:
  // Both roots' Run key lead to the same AutostartRegistry, which keeps the user root in
  // folders.User() and the machine root in folders.System(); any other key finds no mount.
  AutoRunnerOnFoldersTest() {
    router.Mount(RootKey::CurrentUser, std::string(platform::kRunKey), autostart);
    router.Mount(RootKey::LocalMachine, std::string(platform::kRunKey), autostart);
  }

  // The main form's stored settings, applied in their order while loading.
  framework::ComponentPtr<TAutoRunner> Start() {
    auto runner = framework::MakeUnowned<TAutoRunner>(router, kProgram);
    runner->BeginLoading();
    runner->SetRegLocation(TRegLocation::CurrentUser);
    runner->SetAutoRunWhere(TAutoRunWhere::Run);
    // Not taken over while loading: after EndLoading, AutoRun is whatever the probe of the folders
    // found, as the first assertion of the first test shows.
    runner->SetAutoRun(true);
    runner->SetAppName("Quobal");
    runner->EndLoading();
    return runner;
  }

  std::string UserFile() const { return folders.User() + "/Quobal.desktop"; }
  std::string SystemFile() const { return folders.System() + "/Quobal.desktop"; }

  ScratchFolders folders;
  // Declared after folders, so the paths it is given come from an already constructed
  // ScratchFolders.
  platform::AutostartRegistry autostart{folders.User(), folders.System()};
  platform::RegistryRouter router;
};

TEST_F(AutoRunnerOnFoldersTest, TheBoxWritesAndRemovesTheUsersEntry) {
  EXPECT_FALSE(Start()->AutoRun());
  // A fresh runner whose probe found nothing writes under the user once ticked.
  Start()->SetAutoRun(true);
  EXPECT_EQ(TryReadFile(UserFile()), Entry(kProgram));

  const auto runner = Start();
  EXPECT_TRUE(runner->AutoRun());
  EXPECT_EQ(runner->RegLocation(), TRegLocation::CurrentUser);
  runner->SetAutoRun(false);
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  EXPECT_FALSE(Start()->AutoRun());
}

TEST_F(AutoRunnerOnFoldersTest, SystemEntryStaysUnderTheMachine) {
  WriteFileBytes(SystemFile(), Entry("/usr/bin/quobal"));
  const auto runner = Start();
  EXPECT_TRUE(runner->AutoRun());
  EXPECT_EQ(runner->RegLocation(), TRegLocation::LocalMachine);
  runner->SetAutoRun(false);
  EXPECT_FALSE(std::filesystem::exists(SystemFile()));
  runner->SetAutoRun(true);
  EXPECT_EQ(TryReadFile(SystemFile()), Entry(kProgram));
  // ScratchFolders leaves the user's folder missing, so its absence proves no write went there.
  EXPECT_FALSE(std::filesystem::exists(folders.User())) << "nothing written for the user";
}

TEST_F(AutoRunnerOnFoldersTest, HiddenEntryReadsAsOffAndTickingReplacesIt) {
  // The user's folder starts missing and must exist before the hidden entry can be written into
  // it.
  std::filesystem::create_directories(folders.User());
  WriteFileBytes(UserFile(), Entry("/old/quobal") + "Hidden=true\n");
  const auto runner = Start();
  EXPECT_FALSE(runner->AutoRun());
  runner->SetAutoRun(true);
  EXPECT_EQ(TryReadFile(UserFile()), Entry(kProgram));
  EXPECT_TRUE(Start()->AutoRun());
}

// A refused write reaches nobody; the next start shows what really happened.
TEST_F(AutoRunnerOnFoldersTest, RefusedWritesAreSwallowed) {
  WriteFileBytes(SystemFile(), Entry("/usr/bin/quobal"));
  ::chmod(folders.System().c_str(), 0555);
  ::chmod((folders.Root() + "/home").c_str(), 0555);
  // Taken after the permission changes, so the final comparison covers only what the runner did.
  const auto before = folders.Tree();
  // Permission bits bind only an unprivileged process; each nonzero result names the step that
  // went wrong.
  const int status = RunUnprivileged([this] {
    auto runner = Start();
    if (!runner->AutoRun() || runner->RegLocation() != TRegLocation::LocalMachine) return 1;
    runner->SetAutoRun(false);  // the system's folder refuses the delete
    // The refused delete goes unnoticed by the runner, but a fresh probe still finds the system's
    // file.
    if (!Start()->AutoRun()) return 2;
    runner->SetAutoRun(true);
    runner->SetRegLocation(TRegLocation::CurrentUser);  // the user's folder cannot be made
    const auto next = Start();
    if (!next->AutoRun() || next->RegLocation() != TRegLocation::LocalMachine) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folders.Tree(), before);
}

}  // namespace
