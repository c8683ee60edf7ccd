// A program started with standard input, output or error closed: each closed
// one is opened on /dev/null before anything else can take its number, and
// standard output for reading only, so that a log named "" reports 105.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "files/ChildProcess.h"
#include "framework/Exception.h"
#include "framework/TextFile.h"
#include "platform/linux/StandardDescriptors.h"

namespace {

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class StandardDescriptorsTest : public ::testing::TestWithParam<ClosedCase> {};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// In a child: 0 when every check holds, else the number of the first that failed.
TEST_P(StandardDescriptorsTest, ClosedOnesReadDevNullAndOpenOnesStayAsTheyWere) {
  const std::vector<int> closed = GetParam().closed;
  const int result = RunInChild([&closed] {
    struct stat devNull {};
    if (stat("/dev/null", &devNull) != 0) return 10;
    // Open ones on a file of their own, so that they can be told apart.
    char pattern[] = "/tmp/lumitrax-test-XXXXXX";
    const int own = mkstemp(pattern);
    if (own < 0) return 11;
    unlink(pattern);
    struct stat ownFile {};
    fstat(own, &ownFile);
    for (int fd = 0; fd <= 2; ++fd) dup2(own, fd);
    close(own);
    for (int fd : closed) close(fd);

    platform::OpenClosedStandardDescriptors();

    for (int fd = 0; fd <= 2; ++fd) {
      struct stat now {};
      if (fstat(fd, &now) != 0) return 20 + fd;
      const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      if (!wasClosed) {
        if (!SameFile(now, ownFile)) return 30 + fd;
        continue;
      }
      if (!S_ISCHR(now.st_mode) || now.st_rdev != devNull.st_rdev) return 40 + fd;
      const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
      if (mode != (fd == STDERR_FILENO ? O_WRONLY : O_RDONLY)) return 50 + fd;
      if (fcntl(fd, F_GETFD) & FD_CLOEXEC) return 60 + fd;
    }
    // The next descriptor opened is not a standard one.
    const int next = open("/dev/null", O_RDONLY);
    if (next <= STDERR_FILENO) return 70;

    framework::TTextFile log;
    log.AssignFile("");
    try {
      log.Rewrite();
    } catch (const framework::EInOutError& e) {
      const bool outputClosed = std::find(closed.begin(), closed.end(), STDOUT_FILENO) != closed.end();
      return outputClosed && e.ErrorCode() == 105 ? 0 : 80;
    }
    return std::find(closed.begin(), closed.end(), STDOUT_FILENO) != closed.end() ? 81 : 0;
  });
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardDescriptorsTest,
                         ::testing::Values(ClosedCase{"NoneClosed", {}}, ClosedCase{"OutputClosed", {1}},
                                           ClosedCase{"ErrorClosed", {2}}, ClosedCase{"InputAndOutputClosed", {0, 1}},
                                           ClosedCase{"AllClosed", {0, 1, 2}}, ClosedCase{"InputClosed", {0}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
