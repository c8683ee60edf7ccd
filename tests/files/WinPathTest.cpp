/*
 * Table test of platform::NativePath: Windows paths on drive C, in either letter case and with
 * either slash, become POSIX paths from the root; other drives, empty names and names with a NUL
 * byte give no path, and names without a drive prefix pass through unchanged.
 */
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct PathCase {
  std::string input;
  // nullopt where the path cannot be mapped.
  std::optional<std::string> expected;
};

class NativePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NativePathTest, MapsWindowsPathsOnDriveC) {
  EXPECT_EQ(platform::NativePath(GetParam().input), GetParam().expected) << GetParam().input;
}

// A drive without a slash stays relative, so C:log.txt becomes log.txt and a bare C: the current
// folder; a digit before the colon is no drive.
INSTANTIATE_TEST_SUITE_P(
    Table, NativePathTest,
    ::testing::Values(PathCase{"C:\\QUOBAL.LOG", "/QUOBAL.LOG"},
                      PathCase{"c:/var/log/x.log", "/var/log/x.log"},
                      PathCase{"C:\\A\\B/c d.txt", "/A/B/c d.txt"},
                      PathCase{"C:\\", "/"},
                      PathCase{"C:log.txt", "log.txt"},
                      PathCase{"C:", "."},
                      PathCase{"D:\\QUOBAL.LOG", std::nullopt},
                      PathCase{"z:/x", std::nullopt},
                      PathCase{"", std::nullopt},
                      PathCase{std::string("/tmp/a\0b", 8), std::nullopt},
                      // POSIX paths stand as they are, backslashes included.
                      PathCase{"/var/log/lumi.log", "/var/log/lumi.log"},
                      PathCase{"logs/lumi.log", "logs/lumi.log"},
                      PathCase{"back\\slash", "back\\slash"},
                      PathCase{"1:x", "1:x"}));

}  // namespace
