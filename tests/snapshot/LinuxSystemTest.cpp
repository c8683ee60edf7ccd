// The Linux system services on a fixture procfs.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "ProcFixture.h"
#include "platform/Error.h"
#include "platform/linux/HostEnvironment.h"
#include "platform/linux/LinuxSystem.h"

namespace {

// The host's real procfs, for tests that need only the temp path, the version or the machine's
// identity.
constexpr const char* kProcRoot = "/proc";

// Sets or clears an environment variable for one test: the expansion of
// %NAME% reads the process's environment itself.
class ScopedEnv {
 public:
  // The old value is recorded before it is overwritten, so the destructor can put it back. With a
  // null value the variable is removed for the test.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // Empty means the variable was unset before, so the destructor unsets it again.
  std::optional<std::string> saved_;
};

TEST(LinuxSystem, MemoryStatusFromMeminfo) {
  ProcFixture proc;
  platform::LinuxSystem system(proc.Root(), "");
  platform::MemoryStatus status;
  system.GlobalMemoryStatus(status);
  // The kB figures from meminfo are turned into bytes, and the page-file figures come from
  // SwapTotal and SwapFree.
  EXPECT_EQ(status.TotalPhys, 16384000ull * 1024);
  EXPECT_EQ(status.AvailPhys, 4096000ull * 1024);
  EXPECT_EQ(status.TotalPageFile, 2097152ull * 1024);
  EXPECT_EQ(status.AvailPageFile, 1572864ull * 1024);
}

TEST(LinuxSystem, MeminfoStaysOpenAndIsReadAfresh) {
  ProcFixture proc;
  platform::LinuxSystem system(proc.Root(), "");
  platform::MemoryStatus status;
  system.GlobalMemoryStatus(status);
  // The second call picks up the new content: 8 kB becomes 8192 bytes.
  proc.Write("meminfo", "MemTotal: 8 kB\nMemAvailable: 2 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
  system.GlobalMemoryStatus(status);
  EXPECT_EQ(status.TotalPhys, 8192u);
  EXPECT_EQ(status.AvailPhys, 2048u);
  // The open file is read again, not opened again.
  proc.Remove("meminfo");
  system.GlobalMemoryStatus(status);
  EXPECT_EQ(status.TotalPhys, 8192u);
}

TEST(LinuxSystem, MissingOrGarbledMeminfoIsAnError) {
  ProcFixture proc;
  {
    // The file is removed before the system object is built, and construction does not fail: the
    // error only comes from the query, and its text names the full path.
    proc.Remove("meminfo");
    platform::LinuxSystem system(proc.Root(), "");
    platform::MemoryStatus status;
    try {
      system.GlobalMemoryStatus(status);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find(proc.Root() + "/meminfo"), std::string::npos) << e.what();
    }
  }
  proc.Write("meminfo", "MemTotal: 8 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
  platform::LinuxSystem system(proc.Root(), "");
  // The fields are preset so the check below can show that a failed read leaves them untouched.
  platform::MemoryStatus status{1, 2, 3, 4};
  try {
    system.GlobalMemoryStatus(status);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find("MemAvailable"), std::string::npos) << e.what();
  }
  EXPECT_EQ(status.TotalPhys, 1u);
}

TEST(LinuxSystem, TempPathIsTmpdirOrTmp) {
  {
    platform::LinuxSystem system(kProcRoot, "/var/tmp/me");
    // The temp directory given to the constructor is what %TEMP% expands to, and the name matches
    // in any letter case.
    EXPECT_EQ(system.ExpandEnvironmentStrings("%TEMP%"), "/var/tmp/me");
    EXPECT_EQ(system.ExpandEnvironmentStrings("%temp%\\x"), "/var/tmp/me\\x");
  }
  for (const char* tmpdir : {static_cast<const char*>(nullptr), ""}) {  // $TMPDIR unset, then empty
    // The lambda stands in for the process environment, so only TMPDIR is seen. Both unset and
    // empty fall back to /tmp.
    const platform::HostEnvironment environment = platform::HostEnvironmentFrom(
        [&](const char* name) { return std::string_view(name) == "TMPDIR" ? tmpdir : nullptr; });
    platform::LinuxSystem system(kProcRoot, environment.tempDir);
    EXPECT_EQ(system.ExpandEnvironmentStrings("%TEMP%"), "/tmp");
  }
  const std::string longDir = "/" + std::string(400, 'd');
  platform::LinuxSystem system(kProcRoot, longDir);
  // A directory of 401 characters is cut to its first 255.
  EXPECT_EQ(system.ExpandEnvironmentStrings("%TEMP%"), longDir.substr(0, 255));
}

TEST(LinuxSystem, OtherVariablesExpandAndUnknownOnesStay) {
  platform::LinuxSystem system(kProcRoot, "");
  ScopedEnv known("LUMITRAX_TEST_VAR", "value");
  ScopedEnv unknown("LUMITRAX_NO_SUCH_VAR", nullptr);
  // A set variable is replaced inside the text, while an unset one is kept together with its
  // percent signs. A lone percent sign and the empty string pass through unchanged.
  EXPECT_EQ(system.ExpandEnvironmentStrings("a%LUMITRAX_TEST_VAR%b"), "avalueb");
  EXPECT_EQ(system.ExpandEnvironmentStrings("%LUMITRAX_NO_SUCH_VAR%"), "%LUMITRAX_NO_SUCH_VAR%");
  EXPECT_EQ(system.ExpandEnvironmentStrings("50%"), "50%");
  EXPECT_EQ(system.ExpandEnvironmentStrings(""), "");
}

TEST(LinuxSystem, IdentityOfThisMachine) {
  platform::LinuxSystem system(kProcRoot, "");
  platform::OsVersionInfo version;
  ASSERT_TRUE(system.GetVersionEx(version));
  EXPECT_EQ(version.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
  EXPECT_GE(version.dwMajorVersion, 2u);
  EXPECT_EQ(system.WindowsDirectory(), "/");

  char host[256] = {};
  // The buffer is zeroed and only 255 bytes are offered, so a terminating zero always remains.
  ASSERT_EQ(::gethostname(host, 255), 0);
  EXPECT_EQ(system.ComputerName(), host);
  // The user name is only compared when the password database knows the effective user.
  if (const passwd* entry = ::getpwuid(::geteuid())) {
    EXPECT_EQ(system.UserName(), entry->pw_name);
  }

  const auto drive = system.DriveCTotalBytes();
  ASSERT_TRUE(drive);
  EXPECT_GT(*drive, 0u);
}

}  // namespace
