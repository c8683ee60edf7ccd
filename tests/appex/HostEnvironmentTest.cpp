// The environment's folders as the program entry reads them for the backend.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "platform/linux/HostEnvironment.h"

namespace {

using Variables = std::map<std::string, std::string>;

// Builds the environment from a map instead of the real process environment: absent names read as
// null, present ones as pointers into the map's strings, valid while the map lives.
platform::HostEnvironment From(const Variables& variables) {
  return platform::HostEnvironmentFrom([&](const char* name) {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  });
}

// One table row: the test name shown by gtest, the variables to set and the proc root expected.
struct ProcRootCase {
  const char* name;
  Variables variables;
  std::string procRoot;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const ProcRootCase& c, std::ostream* os) { *os << c.name; }

class HostProc : public testing::TestWithParam<ProcRootCase> {};

TEST_P(HostProc, NamesTheProcRootWithoutTrailingSlashes) {
  EXPECT_EQ(From(GetParam().variables).procRoot, GetParam().procRoot);
}

// Unset and empty both give /proc, trailing slashes are trimmed, and a lone / is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Values, HostProc,
    testing::Values(ProcRootCase{"Unset", {}, "/proc"}, ProcRootCase{"Empty", {{"HOST_PROC", ""}}, "/proc"},
                    ProcRootCase{"Plain", {{"HOST_PROC", "/host/proc"}}, "/host/proc"},
                    ProcRootCase{"TrailingSlashes", {{"HOST_PROC", "/host/proc//"}}, "/host/proc"},
                    ProcRootCase{"Root", {{"HOST_PROC", "/"}}, "/"}),
    [](const auto& test) { return std::string(test.param.name); });

// These folders are copied verbatim: the trailing slash and the relative path survive, and an
// absent variable reads as an empty string.
TEST(HostEnvironment, TakesTheFoldersAsTheyAreAndUnsetAsEmpty) {
  const platform::HostEnvironment set = From({{"XDG_CONFIG_HOME", "/cfg/"},
                                              {"HOME", "relative/home"},
                                              {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                              {"TMPDIR", "/var/tmp"}});
  EXPECT_EQ(set.configHome, "/cfg/");
  EXPECT_EQ(set.home, "relative/home");
  EXPECT_EQ(set.runtimeDir, "/run/user/1000");
  EXPECT_EQ(set.tempDir, "/var/tmp");

  const platform::HostEnvironment unset = From({});
  EXPECT_EQ(unset.configHome, "");
  EXPECT_EQ(unset.home, "");
  EXPECT_EQ(unset.runtimeDir, "");
  EXPECT_EQ(unset.tempDir, "");
}

}  // namespace
