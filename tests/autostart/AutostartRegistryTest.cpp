/*
 * Tests AutostartRegistry, the IRegistry that keeps values of the Run key as desktop entries: the
 * value name plus ".desktop" is the file name in the user or system folder, and the string is the
 * program the entry starts. The helpers SetString and QueryString go through the IRegistry
 * interface with zero-terminated strings and a length-first read. Each test gets fresh
 * ScratchFolders, where the system folder and the home exist but the user's folder does not, and a
 * umask of 022 so created modes are predictable. Unprivileged child runs check refusals by the
 * file system, and the last tests cover how the default user folder is chosen.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autostart/ScratchFolders.h"
#include "platform/linux/AutostartRegistry.h"
#include "platform/linux/DesktopEntry.h"
#include "support/Unprivileged.h"

namespace {

using platform::AutostartRegistry;
using platform::ERROR_ACCESS_DENIED;
using platform::ERROR_FILE_NOT_FOUND;
using platform::ERROR_INVALID_DATA;
using platform::ERROR_MORE_DATA;
using platform::ERROR_SUCCESS;
using platform::kRunKey;
using platform::RootKey;
using platform::ValueType;

constexpr RootKey kUser = RootKey::CurrentUser;
constexpr RootKey kMachine = RootKey::LocalMachine;

// Passes the terminating zero in the size, as a registry string value: "/q" is sent as 3 bytes.
long SetString(platform::IRegistry& registry, RootKey root, std::string_view name, std::string_view program) {
  std::string data(program);
  data.push_back('\0');
  return registry.SetValue(root, kRunKey, name, ValueType::String,
                           reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
}

// Asks for the length first, as the registry class does; nullopt when absent.
std::optional<std::string> QueryString(platform::IRegistry& registry, RootKey root, std::string_view name) {
  ValueType type = ValueType::None;
  std::uint32_t size = 0;
  // The first call, with no buffer, only reports type and size; any error there means the value is
  // absent.
  if (registry.QueryValue(root, kRunKey, name, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  EXPECT_EQ(type, ValueType::String);
  std::vector<std::uint8_t> data(size);
  EXPECT_EQ(registry.QueryValue(root, kRunKey, name, &type, data.data(), &size), ERROR_SUCCESS);
  EXPECT_TRUE(!data.empty() && data.back() == 0) << "terminating zero";
  // Drops the terminator: for "/bin/q" the size is 7 and six characters remain.
  return std::string(data.begin(), data.end() - 1);
}

std::string Entry(const std::string& program) { return *platform::MakeAutostartEntry("Quobal", program); }

class AutostartRegistryTest : public testing::Test {
 protected:
  // A fixed umask of 022 makes the created modes 0755 and 0644 whatever mask the run started with;
  // TearDown restores it.
  void SetUp() override { savedMask_ = ::umask(022); }
  void TearDown() override { ::umask(savedMask_); }

  std::string UserFile(const std::string& name = "Quobal") const { return folders.User() + "/" + name + ".desktop"; }
  std::string SystemFile(const std::string& name = "Quobal") const {
    return folders.System() + "/" + name + ".desktop";
  }
  // The user's folder does not exist until a write or this call creates it.
  void MakeUserFolder() const { std::filesystem::create_directories(folders.User()); }

  ScratchFolders folders;
  AutostartRegistry registry{folders.User(), folders.System()};

 private:
  mode_t savedMask_ = 0;
};

// --- Keys ---------------------------------------------------------------------

TEST_F(AutostartRegistryTest, OnlyTheRunKeysExist) {
  struct Case {
    RootKey root;
    std::string path;
    bool create;
    long expected;
  };
  const std::string run(kRunKey);
  // Run is found under both roots, even in other letter case and with create set; RunOnce, a
  // subkey and PerformanceData are not found, and asking to create RunServices or anything under
  // DynData is denied.
  for (const Case& c : {Case{kUser, run, false, ERROR_SUCCESS}, Case{kMachine, run, false, ERROR_SUCCESS},
                        Case{kUser, run, true, ERROR_SUCCESS},
                        Case{kUser, "SOFTWARE\\microsoft\\WINDOWS\\currentversion\\run", false, ERROR_SUCCESS},
                        Case{kUser, run + "Once", false, ERROR_FILE_NOT_FOUND},
                        Case{kMachine, run + "Services", true, ERROR_ACCESS_DENIED},
                        Case{kUser, run + "\\Sub", false, ERROR_FILE_NOT_FOUND},
                        Case{RootKey::PerformanceData, run, false, ERROR_FILE_NOT_FOUND},
                        Case{RootKey::DynData, run, true, ERROR_ACCESS_DENIED}})
    EXPECT_EQ(registry.OpenKey(c.root, c.path, c.create), c.expected) << c.path << " create " << c.create;
  // Even opening with create set made no folder; folders appear only on a write.
  EXPECT_FALSE(std::filesystem::exists(folders.User())) << "opening creates no folder";
}

// --- Writing ------------------------------------------------------------------

TEST_F(AutostartRegistryTest, FirstWriteCreatesTheUsersFolder) {
  ASSERT_EQ(SetString(registry, kUser, "Quobal", "/opt/Mein Programm/quobal"), ERROR_SUCCESS);
  // The write creates .config as 0700 and autostart as 0755, and the file itself is 0644.
  EXPECT_EQ(PermissionBits(folders.User()), 0755u);
  EXPECT_EQ(PermissionBits(folders.Root() + "/home/.config"), 0700u);
  EXPECT_EQ(TryReadFile(UserFile()), Entry("/opt/Mein Programm/quobal"));
  EXPECT_EQ(PermissionBits(UserFile()), 0644u);
  EXPECT_EQ(QueryString(registry, kUser, "Quobal"), "/opt/Mein Programm/quobal");
  EXPECT_EQ(QueryString(registry, kMachine, "Quobal"), std::nullopt);
  // Only home/.config, its autostart folder and the file are new; the rest existed beforehand.
  EXPECT_EQ(folders.Tree(),
            (std::vector<std::string>{"etc", "etc/xdg", "etc/xdg/autostart", "home", "home/.config",
                                      "home/.config/autostart", "home/.config/autostart/Quobal.desktop"}));
}

TEST_F(AutostartRegistryTest, NastyPathsReadBackUnchanged) {
  // Quotes, backtick, dollar, percent, backslashes and non-ASCII text must all come back byte for
  // byte through the desktop-entry encoding.
  for (const char* path : {R"(/all "`$\% at once\)", "/Büro/Übersicht €/q", "/$HOME/%u", R"(\\server\share)"}) {
    ASSERT_EQ(SetString(registry, kMachine, "Quobal", path), ERROR_SUCCESS) << path;
    EXPECT_EQ(QueryString(registry, kMachine, "Quobal"), path);
  }
}

// Extra keys such as Hidden are not kept: the whole file is rewritten, and the folder holds
// exactly one entry afterwards.
TEST_F(AutostartRegistryTest, WriteReplacesTheEntryWholeAndLeavesNoTemporaryFile) {
  MakeUserFolder();
  WriteFileBytes(UserFile(), "[Desktop Entry]\nExec=/old/q\nHidden=true\nX-Comment=long line\n");
  ASSERT_EQ(SetString(registry, kUser, "Quobal", "/new/q"), ERROR_SUCCESS);
  EXPECT_EQ(TryReadFile(UserFile()), Entry("/new/q"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.User()), {}), 1);
}

// A newline in the path, an empty path and a DWord are refused as invalid data, an unknown root as
// not found, and none of them creates the user's folder.
TEST_F(AutostartRegistryTest, RefusedValuesWriteNothing) {
  const auto before = folders.Tree();
  EXPECT_EQ(SetString(registry, kUser, "Quobal", "/a\nb"), ERROR_INVALID_DATA);
  EXPECT_EQ(SetString(registry, kUser, "Quobal", ""), ERROR_INVALID_DATA);
  const std::uint8_t dword[4] = {1, 0, 0, 0};
  EXPECT_EQ(registry.SetValue(kUser, kRunKey, "Quobal", ValueType::DWord, dword, 4), ERROR_INVALID_DATA);
  EXPECT_EQ(SetString(registry, RootKey::PerformanceData, "Quobal", "/q"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(folders.Tree(), before);
}

// A value name is a file name in its folder and nothing else.
TEST_F(AutostartRegistryTest, NamesThatWouldLeaveTheFolderAreRefused) {
  MakeUserFolder();
  // Where "../Quobal" from the user's folder would point.
  const std::string outside = folders.Root() + "/home/.config/Quobal.desktop";  // "<user>/../Quobal"
  WriteFileBytes(outside, Entry("/outside"));
  // Where "../x" from the system folder would point.
  WriteFileBytes(folders.Root() + "/etc/xdg/x.desktop", Entry("/outside"));
  const auto before = folders.Tree();
  for (const std::string& name :
       {std::string(""), std::string("."), std::string(".."), std::string("../Quobal"), std::string("a/b"),
        std::string("../x"), std::string("/etc/passwd"), std::string("Quo\0/../bal", 11)}) {
    for (const RootKey root : {kUser, kMachine}) {
      // For each name under both roots, the write is invalid, and the read and the delete find
      // nothing.
      EXPECT_EQ(SetString(registry, root, name, "/q"), ERROR_INVALID_DATA) << name;
      EXPECT_EQ(QueryString(registry, root, name), std::nullopt) << name;
      EXPECT_EQ(registry.DeleteValue(root, kRunKey, name), ERROR_FILE_NOT_FOUND) << name;
    }
  }
  EXPECT_EQ(folders.Tree(), before);
  EXPECT_EQ(TryReadFile(outside), Entry("/outside"));
}

// A symlink in the user's folder is read through, but a write replaces the link with a regular
// file and a delete removes the link, leaving the target's contents as they were.
TEST_F(AutostartRegistryTest, WriteAndDeleteReplaceALinkNotItsTarget) {
  MakeUserFolder();
  const std::string target = folders.Root() + "/shared.desktop";
  WriteFileBytes(target, Entry("/shared/q"));
  std::filesystem::create_symlink(target, UserFile());
  EXPECT_EQ(QueryString(registry, kUser, "Quobal"), "/shared/q");

  ASSERT_EQ(SetString(registry, kUser, "Quobal", "/own/q"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::is_symlink(UserFile()));
  EXPECT_EQ(TryReadFile(target), Entry("/shared/q"));

  std::filesystem::remove(UserFile());
  std::filesystem::create_symlink(target, UserFile());
  EXPECT_EQ(registry.DeleteValue(kUser, kRunKey, "Quobal"), ERROR_SUCCESS);
  // symlink_status looks at the link itself, so even a dangling link would count as still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(UserFile())));
  EXPECT_EQ(TryReadFile(target), Entry("/shared/q"));
}

// --- Reading and deleting -------------------------------------------------------

TEST_F(AutostartRegistryTest, QueryGivesTheLengthWhenTheBufferIsShort) {
  ASSERT_EQ(SetString(registry, kMachine, "Quobal", "/bin/q"), ERROR_SUCCESS);
  ValueType type = ValueType::None;
  std::uint8_t data[4] = {};
  std::uint32_t size = sizeof data;
  // The 4-byte buffer is too short, so the call reports the needed 7 bytes: six characters plus
  // the zero.
  EXPECT_EQ(registry.QueryValue(kMachine, kRunKey, "Quobal", &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  // With all three out-pointers null, the call only tests whether the value exists.
  EXPECT_EQ(registry.QueryValue(kMachine, kRunKey, "Quobal", nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(AutostartRegistryTest, EntriesThatDoNotStartTheProgramReadAsAbsent) {
  MakeUserFolder();
  // Each case makes its own file under the case's name, e.g. "no exec.desktop", and expects that
  // value to read as absent.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
      {"hidden", [](const std::string& f) { WriteFileBytes(f, Entry("/bin/q") + "Hidden=true\n"); }},
      {"no exec", [](const std::string& f) { WriteFileBytes(f, "[Desktop Entry]\nType=Application\n"); }},
      {"not an entry", [](const std::string& f) { WriteFileBytes(f, std::string("\0\xff\n=", 4)); }},
      {"folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
      // a pipe would block a reader that opened it plainly
      {"pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
      {"huge", [](const std::string& f) { WriteFileBytes(f, Entry("/bin/q") + std::string(2 << 20, '#')); }},
  };
  for (const auto& [what, make] : cases) {
    make(UserFile(what));
    EXPECT_EQ(QueryString(registry, kUser, what), std::nullopt) << what;
  }
}

TEST_F(AutostartRegistryTest, DeleteRemovesTheFileWhateverItHolds) {
  MakeUserFolder();
  // A hidden entry reads as absent, yet delete still removes its file; a second delete, or one
  // under RunOnce, finds nothing.
  WriteFileBytes(UserFile(), Entry("/bin/q") + "Hidden=true\n");
  EXPECT_EQ(registry.DeleteValue(kUser, kRunKey, "Quobal"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  EXPECT_EQ(registry.DeleteValue(kUser, kRunKey, "Quobal"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry.DeleteValue(kMachine, std::string(kRunKey) + "Once", "Quobal"), ERROR_FILE_NOT_FOUND);
}

// The desktop starts the user's entry in place of the system's of the same name.
TEST_F(AutostartRegistryTest, TheUsersFileHidesTheSystemsEntry) {
  WriteFileBytes(SystemFile(), Entry("/usr/bin/q"));
  EXPECT_EQ(QueryString(registry, kMachine, "Quobal"), "/usr/bin/q");
  MakeUserFolder();
  WriteFileBytes(UserFile(), Entry("/usr/bin/q") + "Hidden=true\n");
  // The user's hidden entry of the same name makes the system's entry read as absent too, and the
  // user's own reads as absent because it is hidden.
  EXPECT_EQ(QueryString(registry, kMachine, "Quobal"), std::nullopt);
  EXPECT_EQ(QueryString(registry, kUser, "Quobal"), std::nullopt);
}

// --- Refused by the file system ---------------------------------------------------

TEST_F(AutostartRegistryTest, ReadOnlySystemFolderRefusesAndKeepsItsEntry) {
  WriteFileBytes(SystemFile(), Entry("/usr/bin/q"));
  ::chmod(folders.System().c_str(), 0555);
  const auto before = folders.Tree();
  // Run as an unprivileged child, where the folder's 0555 mode binds; each nonzero status names
  // the failing step.
  const int status = RunUnprivileged([&] {
    if (SetString(registry, kMachine, "Quobal", "/other/q") != ERROR_ACCESS_DENIED) return 1;
    if (SetString(registry, kMachine, "New", "/other/q") != ERROR_ACCESS_DENIED) return 2;
    if (registry.DeleteValue(kMachine, kRunKey, "Quobal") != ERROR_ACCESS_DENIED) return 3;
    // The refused write left the old entry readable.
    if (QueryString(registry, kMachine, "Quobal") != "/usr/bin/q") return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folders.Tree(), before);
}

// With home read-only, .config and autostart cannot be made, so the write is denied and the tree
// stays as it was.
TEST_F(AutostartRegistryTest, UsersFolderThatCannotBeMadeRefuses) {
  ::chmod((folders.Root() + "/home").c_str(), 0555);
  const auto before = folders.Tree();
  const int status =
      RunUnprivileged([&] { return SetString(registry, kUser, "Quobal", "/bin/q") == ERROR_ACCESS_DENIED ? 0 : 1; });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folders.Tree(), before);
}

TEST_F(AutostartRegistryTest, WithoutAHomeNothingIsWrittenAnywhere) {
  // With an empty user folder path, the user's key still opens, but nothing can be written, read
  // or deleted there.
  AutostartRegistry homeless("", folders.System());
  // Recorded first, so the check below holds even where that file already exists at the file
  // system root.
  const bool rootHadEntry = std::filesystem::exists("/Quobal.desktop");
  EXPECT_EQ(homeless.OpenKey(kUser, kRunKey, false), ERROR_SUCCESS);
  EXPECT_EQ(SetString(homeless, kUser, "Quobal", "/bin/q"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(QueryString(homeless, kUser, "Quobal"), std::nullopt);
  EXPECT_EQ(homeless.DeleteValue(kUser, kRunKey, "Quobal"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(std::filesystem::exists("/Quobal.desktop"), rootHadEntry);
  // The machine side is unaffected by the missing home.
  EXPECT_EQ(SetString(homeless, kMachine, "Quobal", "/bin/q"), ERROR_SUCCESS);
}

// --- Default folders ----------------------------------------------------------------

TEST(UserAutostartFolder, FollowsTheXdgRules) {
  // An absolute config folder gets "autostart" appended, with any trailing slash dropped; an empty
  // or relative one falls back to the home folder plus ".config/autostart".
  EXPECT_EQ(platform::UserAutostartFolder("/cfg", "/home/u"), "/cfg/autostart");
  EXPECT_EQ(platform::UserAutostartFolder("/cfg/", "/home/u"), "/cfg/autostart");
  EXPECT_EQ(platform::UserAutostartFolder("", "/home/u"), "/home/u/.config/autostart");
  EXPECT_EQ(platform::UserAutostartFolder("relative/cfg", "/home/u/"), "/home/u/.config/autostart");
}

TEST(UserAutostartFolder, FallsBackToThePasswordDatabase) {
  // With no home given, the current user's entry in the password database supplies it, and the
  // result is normalized lexically.
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = std::string(entry->pw_dir) + "/.config/autostart";
  EXPECT_EQ(platform::UserAutostartFolder("", ""), std::filesystem::path(expected).lexically_normal().string());
  // A relative home is treated like none.
  EXPECT_EQ(platform::UserAutostartFolder("", "relative"), platform::UserAutostartFolder("", ""));
}

}  // namespace
