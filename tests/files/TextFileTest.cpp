/*
 * Tests a buffered text file writer: it must end lines with CR LF, send bytes to disk only when a
 * 128-byte buffer fills or the file is closed, empty an existing file on Rewrite, map drive-C
 * Windows paths to the root file system, and report failures as EInOutError codes whose message
 * matches InOutErrorMessage. Each test assigns a name, calls Rewrite, writes and closes, then
 * checks the bytes on disk. Cases that change limits, standard output or permissions run in a
 * child process or unprivileged, so the test process keeps its own state.
 */
#include "framework/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "files/ChildProcess.h"
#include "support/TempDir.h"
#include "framework/Exception.h"
#include "support/Unprivileged.h"

namespace {

using framework::EInOutError;
using framework::TTextFile;

// The code of the I/O error that fn raises, 0 when it raises none.
template <typename Fn>
int InOutCode(Fn&& fn) {
  // Other exception types pass through, so a test sees them as errors rather than as code 0.
  try {
    fn();
  } catch (const EInOutError& e) {
    // Each raised error is also checked for the standard text of its code, so every test using
    // this helper checks the message too.
    EXPECT_EQ(e.Message(), framework::InOutErrorMessage(e.ErrorCode()));
    return e.ErrorCode();
  }
  return 0;
}

// The size on disk shows what has left the writer's buffer; std::filesystem::file_size throws if
// the file is missing.
std::uintmax_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// Known codes map to fixed German texts; any other code, such as 32 or 105, gets a generic text
// that carries the number.
TEST(InOutErrorMessageTest, GermanTexts) {
  EXPECT_EQ(framework::InOutErrorMessage(2), "Datei nicht gefunden");
  EXPECT_EQ(framework::InOutErrorMessage(3), "Ungültiger Dateiname");
  EXPECT_EQ(framework::InOutErrorMessage(4), "Zu viele geöffnete Dateien");
  EXPECT_EQ(framework::InOutErrorMessage(5), "Dateizugriff verweigert");
  EXPECT_EQ(framework::InOutErrorMessage(100), "Versuch hinter dem Dateiende zu lesen");
  EXPECT_EQ(framework::InOutErrorMessage(101), "Zu wenig Speicherplatz");
  EXPECT_EQ(framework::InOutErrorMessage(106), "Ungültige numerische Eingabe");
  EXPECT_EQ(framework::InOutErrorMessage(32), "E/A-Fehler 32");
  EXPECT_EQ(framework::InOutErrorMessage(105), "E/A-Fehler 105");
}

TEST(TextFileTest, WritesExactBytesWithCrLf) {
  TempDir dir;
  TTextFile log;
  log.AssignFile(dir / "log.txt");
  log.Rewrite();
  EXPECT_TRUE(log.IsOpen());
  log.Writeln("Lumitrax Logdatei");
  log.Writeln(std::string(26, '='));
  // Writeln without text emits only the line end and Write adds none, so the two Write calls and
  // this bare Writeln form one line.
  log.Writeln();
  log.Write("14:05:09 CPU USE ");
  log.Write("CPU 1: 37% ");
  log.Writeln();
  log.CloseFile();
  EXPECT_FALSE(log.IsOpen());
  // Every Writeln ends in CR LF, never a bare LF, and nothing else is added to the file.
  EXPECT_EQ(ReadFileBytes(dir / "log.txt"),
            "Lumitrax Logdatei\r\n==========================\r\n\r\n14:05:09 CPU USE CPU 1: 37% \r\n");
}

TEST(TextFileTest, TextReachesTheFileOnlyInWholeBuffers) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  TTextFile log;
  log.AssignFile(file);
  log.Rewrite();
  log.Write(std::string(127, 'a'));
  // 127 bytes leave the 128-byte buffer one byte short of full, so nothing is on disk yet.
  EXPECT_EQ(SizeOf(file), 0u);
  log.Write("b");
  // The 128th byte fills the buffer, and it goes out at once rather than on the next write.
  EXPECT_EQ(SizeOf(file), 128u);
  log.Write(std::string(300, 'c'));  // longer than the buffer: two more buffers out, 44 bytes held
  // 128 + 300 = 428 bytes in all: three full buffers make 384 bytes on disk, and 44 wait for
  // CloseFile.
  EXPECT_EQ(SizeOf(file), 384u);
  log.CloseFile();
  // CloseFile flushes the held tail, so the whole text arrives in order.
  EXPECT_EQ(ReadFileBytes(file), std::string(127, 'a') + "b" + std::string(300, 'c'));
}

TEST(TextFileTest, RewriteEmptiesAnOldLog) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  WriteFileBytes(file, std::string(1000, 'o'));
  TTextFile log;
  log.AssignFile(file);
  log.Rewrite();
  // Rewrite truncates when it opens, before any write, so the old 1000 bytes are already gone.
  EXPECT_EQ(SizeOf(file), 0u);
  log.Writeln("new");
  log.CloseFile();
  EXPECT_EQ(ReadFileBytes(file), "new\r\n");
}

TEST(TextFileTest, WindowsPathOnDriveCNamesTheRootFileSystem) {
  TempDir dir;
  // The drive prefix and backslashes must be translated back to the real temporary folder.
  std::string windowsPath = "C:" + dir.Path() + "/QUOBAL.LOG";
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  TTextFile log;
  log.AssignFile(windowsPath);
  log.Rewrite();
  log.Writeln("x");
  log.CloseFile();
  EXPECT_EQ(ReadFileBytes(dir / "QUOBAL.LOG"), "x\r\n");
}

// One Rewrite that must fail: a label shown on failure, the file name, and the expected I/O code.
struct OpenFailureCase {
  const char* what;
  std::string name;  // relative to a fresh folder unless it starts with a drive
  int code;
};

class TextFileOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(TextFileOpenFailureTest, RaisesTheCode) {
  TempDir dir;
  mkdir((dir / "folder").c_str(), 0755);
  const std::string& name = GetParam().name;
  TTextFile log;
  // A name whose second character is a colon is passed unchanged, so drive paths are not placed
  // under the temporary folder.
  log.AssignFile(name.size() > 1 && name[1] == ':' ? name : dir / name);
  EXPECT_EQ(InOutCode([&] { log.Rewrite(); }), GetParam().code) << GetParam().what;
  // A failed Rewrite must leave the file closed.
  EXPECT_FALSE(log.IsOpen());
}

// Names that cannot be mapped give 3, whether the folder is missing, the drive is not C or the
// name holds a NUL byte (kept by the explicit length of 8); opening a folder gives 5.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFileOpenFailureTest,
    ::testing::Values(OpenFailureCase{"missing folder", "no/such/log.txt", 3},
                      OpenFailureCase{"other drive", "D:\\QUOBAL.LOG", 3},
                      OpenFailureCase{"missing folder on drive C", "C:\\no-such-lumitrax-folder\\x.log", 3},
                      OpenFailureCase{"NUL in the name", std::string("log\0.txt", 8), 3},
                      OpenFailureCase{"a folder", "folder", 5}));

TEST(TextFileTest, FileThatMayNotBeWrittenGivesCode5AndStaysWhole) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  WriteFileBytes(file, "earlier log\r\n");
  // Root would ignore these permissions, so the Rewrite attempt runs unprivileged.
  chmod(file.c_str(), 0444);
  const int code = RunUnprivileged([&] {
    TTextFile log;
    log.AssignFile(file);
    return InOutCode([&] { log.Rewrite(); });
  });
  EXPECT_EQ(code, 5);
  // The refused Rewrite must not have truncated the earlier content.
  EXPECT_EQ(ReadFileBytes(file), "earlier log\r\n");
}

TEST(TextFileTest, SecondWriterGetsCode32AndLeavesTheFirstLogWhole) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  TTextFile first;
  first.AssignFile(file);
  first.Rewrite();
  first.Write(std::string(200, 'a'));  // 128 bytes on disk, 72 in the buffer

  TTextFile second;
  second.AssignFile(file);
  // While the first writer holds the file open, a second Rewrite is refused with 32 and does not
  // truncate.
  EXPECT_EQ(InOutCode([&] { second.Rewrite(); }), 32);
  EXPECT_FALSE(second.IsOpen());
  // Still 128 bytes: the refused open truncated nothing.
  EXPECT_EQ(SizeOf(file), 128u);

  first.Writeln("end");
  first.CloseFile();
  // The first writer's 72 buffered bytes and its line reach the file after the refusal.
  EXPECT_EQ(ReadFileBytes(file), std::string(200, 'a') + "end\r\n");

  second.Rewrite();  // free again once the first writer closed it
  second.CloseFile();
  EXPECT_EQ(SizeOf(file), 0u);
}

// 105 is raised for any write with no open file: before assignment, after assignment but before
// Rewrite, and after CloseFile; a second CloseFile gives 103 instead.
TEST(TextFileTest, WritingWithoutOpenFileGivesCode105) {
  TempDir dir;
  TTextFile log;
  EXPECT_EQ(InOutCode([&] { log.Write("x"); }), 105);
  log.AssignFile(dir / "log.txt");
  EXPECT_EQ(InOutCode([&] { log.Writeln("x"); }), 105);
  log.Rewrite();
  log.CloseFile();
  EXPECT_EQ(InOutCode([&] { log.Writeln("x"); }), 105);
  EXPECT_EQ(InOutCode([&] { log.CloseFile(); }), 103);
}

TEST(TextFileTest, EmptyNameWritesToStandardOutputAndLeavesItOpen) {
  TempDir dir;
  const std::string file = dir / "stdout.txt";
  // Runs in a child because it replaces the process's standard output with a file.
  EXPECT_EQ(RunInChild([&] {
              const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
              // 10 and 11 tell which set-up step failed, apart from success 0.
              if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return 10;
              TTextFile log;
              log.AssignFile("");
              log.Rewrite();
              log.Writeln("to stdout");
              log.CloseFile();
              // A write to descriptor 1 after CloseFile shows the close left standard output open;
              // its byte follows the log text.
              return write(STDOUT_FILENO, "!", 1) == 1 ? 0 : 11;
            }),
            0);
  EXPECT_EQ(ReadFileBytes(file), "to stdout\r\n!");
}

TEST(TextFileTest, EmptyNameWithoutUsableStandardOutputGivesCode105) {
  // setUp 0 closes descriptor 1, and any other value points it at /dev/null opened read-only; in
  // both cases Rewrite on the empty name must refuse with 105.
  const auto openStdoutWith = [](int setUp) {
    return RunInChild([setUp] {
      if (setUp == 0) {
        close(STDOUT_FILENO);
      } else {
        const int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDOUT_FILENO);
      }
      TTextFile log;
      log.AssignFile("");
      return InOutCode([&] { log.Rewrite(); });
    });
  };
  EXPECT_EQ(openStdoutWith(0), 105) << "closed";
  EXPECT_EQ(openStdoutWith(1), 105) << "open for reading only";
}

TEST(TextFileTest, FullDiskGivesCode101AndCloseCanBeRepeated) {
  TTextFile log;
  // /dev/full accepts the open but fails every write for lack of space, which gives 101 without
  // filling a real disk.
  log.AssignFile("/dev/full");
  log.Rewrite();
  log.Write(std::string(127, 'x'));
  // The 128th byte triggers the buffer write, which fails with 101 while the file stays open.
  EXPECT_EQ(InOutCode([&] { log.Write("y"); }), 101);
  EXPECT_TRUE(log.IsOpen());
  log.Writeln("next line");  // the failed buffer was dropped: room again
  // Closing must flush the held line first; that fails too, and the close is abandoned with the
  // file left open.
  EXPECT_EQ(InOutCode([&] { log.CloseFile(); }), 101);
  EXPECT_TRUE(log.IsOpen());
  log.CloseFile();  // the buffer is empty now: this one closes
  EXPECT_FALSE(log.IsOpen());
}

TEST(TextFileTest, DiskFillingUpWhileLoggingKeepsEarlierText) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  std::string expected;
  // 20 lines of 48 bytes each, 960 in all, far past the 300-byte limit.
  for (int i = 0; i < 20; ++i) expected += "14:05:" + std::to_string(10 + i) + " RAM USE 75 % (98.304 KB / 131.072 KB)\r\n";
  const std::size_t room = 300;  // two whole buffers and part of the third fit

  // Each failure is 101 and leaves the file open; the child returns how many there were.
  const int failures = RunInChild([&] {
    // With SIGXFSZ ignored, writes past the size limit fail as calls instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{room, room};
    // The limit applies only to the child, so the test process can still write files.
    setrlimit(RLIMIT_FSIZE, &limit);
    TTextFile log;
    log.AssignFile(file);
    log.Rewrite();
    int count = 0;
    std::string_view rest = expected;
    while (!rest.empty()) {
      // One line at a time with its CR LF, as a logger writes.
      const auto line = rest.substr(0, rest.find('\n') + 1);
      rest.remove_prefix(line.size());
      const int code = InOutCode([&] { log.Write(line); });
      // 200 marks an unexpected outcome, either another code or a 101 that closed the file, and
      // lies above any possible count of failures (at most 20).
      if (code != 0 && (code != 101 || !log.IsOpen())) return 200;
      count += code != 0;
    }
    return count;
  });
  EXPECT_GE(failures, 2);  // every later buffer tries again and fails again
  EXPECT_LT(failures, 200);
  // Exactly the first 300 bytes survive: a buffer write that fails partway keeps what fit.
  EXPECT_EQ(ReadFileBytes(file), expected.substr(0, room));
}

// What a log on a disk that fills and frees tells its writer: failing from a
// write of the buffer that failed until one goes through again.
TEST(TextFileTest, FailingLastsUntilAWriteGoesThroughAgain) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  const int result = RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    TTextFile log;
    log.AssignFile(file);
    log.Rewrite();
    // A freshly opened file does not report Failing.
    if (log.Failing()) return 1;
    // Only the soft limit drops to 100 bytes; the saved hard limit stays, so the old soft limit
    // can be restored without privilege.
    const rlimit full{100, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    // The 128 bytes fill the buffer; only 100 reach the disk, the write reports 101 and Failing
    // turns true.
    if (InOutCode([&] { log.Write(std::string(128, 'a')); }) != 101 || !log.Failing()) return 2;
    if (InOutCode([&] { log.Write(std::string(10, 'b')); }) != 0 || !log.Failing()) return 3;  // buffered only
    setrlimit(RLIMIT_FSIZE, &saved);
    // 10 + 118 = 128 fills the buffer again; with the limit restored this write goes through and
    // clears Failing.
    if (InOutCode([&] { log.Write(std::string(118, 'c')); }) != 0 || log.Failing()) return 4;
    log.CloseFile();
    return 0;
  });
  EXPECT_EQ(result, 0);
  // Only the 100 bytes of the failed buffer that fit are kept, and the rest of it is dropped; b
  // and c follow.
  EXPECT_EQ(ReadFileBytes(file), std::string(100, 'a') + std::string(10, 'b') + std::string(118, 'c'));
}

}  // namespace
