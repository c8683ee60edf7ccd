// A procfs file the program may not read: an error that names the file, and
// the file is opened again once it can be read. Runs as the unprivileged
// user, since root reads any file.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Error.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxThunk16.h"
#include "platform/linux/PerfDataRegistry.h"
#include "support/ProcTree.h"
#include "support/Unprivileged.h"

namespace hostile_test {
namespace {

constexpr uid_t kNobody = 65534;

enum Outcome { kRecovered = 0, kNoError = 1, kWrongMessage = 2, kNoChmod = 3, kNoRecovery = 4 };

struct UnreadableCase {
  const char* name;
  const char* file;
  // Makes the reader (over the tree at procRoot) in the parent; returns the read.
  std::function<std::function<void()>(const std::string& procRoot)> makeReader;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

std::function<void()> MemoryReader(const std::string& procRoot) {
  auto system = std::make_shared<platform::LinuxSystem>(procRoot, "");
  return [system] {
    platform::MemoryStatus status;
    system->GlobalMemoryStatus(status);
  };
}

std::function<void()> TablesReader(const std::string& procRoot) {
  auto thunk = std::make_shared<platform::LinuxThunk16>(procRoot);
  return [thunk] { thunk->QT_Thunk(platform::LinuxThunk16::kGetFreeSystemResources, 0); };
}

std::function<void()> StatReader(const std::string& procRoot) {
  auto registry = std::make_shared<platform::PerfDataRegistry>(procRoot);
  return [registry] {
    std::uint32_t size = 0;
    registry->QueryValue(platform::RootKey::PerformanceData, "", "238", nullptr, nullptr, &size);
  };
}

class UnreadableProcFileTest : public testing::TestWithParam<UnreadableCase> {
 protected:
  void SetUp() override {
    proc_.WriteHealthy();
    // The unprivileged reader must reach the files, and may give its file
    // its rights back.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(proc_.Root())) {
      ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
      }
    }
  }

  ProcTree proc_;
};

TEST_P(UnreadableProcFileTest, IsAnErrorNamingTheFileUntilItCanBeRead) {
  const UnreadableCase& c = GetParam();
  const std::string path = proc_.PathOf(c.file);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const std::function<void()> read = c.makeReader(proc_.Root());
  const std::string expected = "Cannot open " + path + ": " + std::strerror(EACCES);
  const int outcome = RunUnprivileged([&] {
    try {
      read();
      return kNoError;
    } catch (const platform::Error& error) {
      if (error.what() != expected) return kWrongMessage;
    }
    if (::chmod(path.c_str(), 0644) != 0) return kNoChmod;
    try {
      read();
    } catch (const std::exception&) {
      return kNoRecovery;
    }
    return kRecovered;
  });
  EXPECT_EQ(outcome, kRecovered) << "1 no error, 2 another message than \"" << expected
                                 << "\", 3 no chmod, 4 no recovery";
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableProcFileTest,
                         testing::Values(UnreadableCase{"Meminfo", "meminfo", MemoryReader},
                                         UnreadableCase{"Stat", "stat", StatReader},
                                         UnreadableCase{"Loadavg", "loadavg", TablesReader},
                                         UnreadableCase{"FileNr", "sys/fs/file-nr", TablesReader},
                                         UnreadableCase{"ThreadsMax", "sys/kernel/threads-max", TablesReader},
                                         UnreadableCase{"PidMax", "sys/kernel/pid_max", TablesReader}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostile_test
