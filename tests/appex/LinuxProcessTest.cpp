// The running process on Linux: program file, priority classes as nice values.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/linux/LinuxProcess.h"

using platform::LinuxProcess;

struct NiceCase {
  int nice;
  std::uint32_t priorityClass;
};

class NiceMappingTest : public ::testing::TestWithParam<NiceCase> {};

TEST_P(NiceMappingTest, NiceValuesReadAsPriorityClasses) {
  EXPECT_EQ(LinuxProcess::PriorityClassForNice(GetParam().nice), GetParam().priorityClass);
}

// Only the exact values 0, 19, -10 and -20 read as their classes; values in between such as 5, 18
// and -5 read as normal.
INSTANTIATE_TEST_SUITE_P(Values, NiceMappingTest,
                         ::testing::Values(NiceCase{0, platform::NORMAL_PRIORITY_CLASS},
                                           NiceCase{19, platform::IDLE_PRIORITY_CLASS},
                                           NiceCase{-10, platform::HIGH_PRIORITY_CLASS},
                                           NiceCase{-20, platform::REALTIME_PRIORITY_CLASS},
                                           NiceCase{5, platform::NORMAL_PRIORITY_CLASS},
                                           NiceCase{18, platform::NORMAL_PRIORITY_CLASS},
                                           NiceCase{-5, platform::NORMAL_PRIORITY_CLASS}));

// Each class must round-trip through its nice value; an unknown class such as 0x4000 has none, so
// setting it fails.
TEST(LinuxProcessPriority, EveryClassMapsToANiceValueThatReadsBackAsIt) {
  for (std::uint32_t priorityClass : {platform::NORMAL_PRIORITY_CLASS, platform::IDLE_PRIORITY_CLASS,
                                      platform::HIGH_PRIORITY_CLASS, platform::REALTIME_PRIORITY_CLASS}) {
    const std::optional<int> nice = LinuxProcess::NiceForPriorityClass(priorityClass);
    ASSERT_TRUE(nice);
    EXPECT_EQ(LinuxProcess::PriorityClassForNice(*nice), priorityClass);
  }
  EXPECT_FALSE(LinuxProcess::NiceForPriorityClass(0x4000));
  LinuxProcess process(/*userConfigFolder=*/"");
  EXPECT_FALSE(process.SetPriorityClass(0x4000));
}

// In a child, so the test program keeps its own priority. A second thread shows
// that the class is the whole process's, not the calling thread's.
TEST(LinuxProcessPriority, SettingIdleReadsBackIdleForEveryThread) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the kernel thread id of the second thread; the main thread waits until it is set so
    // getpriority below targets a real thread.
    std::atomic<long> otherThread{0};
    std::atomic<bool> done{false};
    std::thread other([&] {
      otherThread = syscall(SYS_gettid);
      while (!done) usleep(1000);
    });
    while (otherThread == 0) usleep(1000);
    LinuxProcess process(/*userConfigFolder=*/"");
    int result = 0;
    if (!process.SetPriorityClass(platform::IDLE_PRIORITY_CLASS)) result |= 1;
    if (process.GetPriorityClass() != platform::IDLE_PRIORITY_CLASS) result |= 2;
    // On Linux getpriority with a thread id reads that thread's own nice value; 19 is the idle
    // value from the table above.
    if (getpriority(PRIO_PROCESS, static_cast<id_t>(otherThread.load())) != 19) result |= 4;
    done = true;
    other.join();
    // _exit skips the exit handlers and gtest teardown of the forked copy; the result bits name
    // which check failed.
    _exit(result);
  }
  int status = 0;
  // The parent reaps the child and requires a normal exit with status 0.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: set failed, 2: read back, 4: other thread";
}

// The path is absolute and its last component is the test binary's name.
TEST(LinuxProcess, ProgramPathIsTheRunningProgramFile) {
  LinuxProcess process(/*userConfigFolder=*/"");
  const std::string path = process.ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_appex");
  EXPECT_TRUE(process.FileExists(path));
}

// A link to a regular file counts, folders do not, and a view with an embedded NUL after a real
// path is refused rather than cut at the NUL.
TEST(LinuxProcess, FileExistsOnlyForFilesThatAreNoFolders) {
  LinuxProcess process(/*userConfigFolder=*/"");
  EXPECT_TRUE(process.FileExists("/proc/self/exe"));
  EXPECT_FALSE(process.FileExists("/"));
  EXPECT_FALSE(process.FileExists("/proc/self"));
  EXPECT_FALSE(process.FileExists("/nonexistent/file"));
  EXPECT_FALSE(process.FileExists(""));
  EXPECT_FALSE(process.FileExists(std::string_view("/proc/self/exe\0/x", 17)));
}

TEST(LinuxProcess, ThereIsNoServiceRegistration) {
  LinuxProcess process(/*userConfigFolder=*/"");
  EXPECT_FALSE(process.RegisterServiceProcess(process.GetCurrentProcessId(), 1));
}
