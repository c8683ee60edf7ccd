/*
 * These tests check how TIniFile writes, mostly by comparing the whole file byte for byte after
 * one write. A table fixes where WriteString puts a changed value, a new key and a new section,
 * and which line ends it uses. Further tests cover the default settings in a new file, reading
 * back what was written, edits that others made since the last read, permissions, symbolic links
 * and leftover temporary files. Failures must raise framework::Exception naming the file and keep
 * the old content. Permission cases run through RunUnprivileged, and the file-size limit is set in
 * a RunInChild child, so neither touches the test process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "files/ChildProcess.h"
#include "support/TempDir.h"
#include "framework/Exception.h"
#include "framework/IniFile.h"
#include "support/Unprivileged.h"

namespace {

using framework::TIniFile;

// An empty 'before' stands for a file that does not exist yet, not for an empty file.
struct WriteCase {
  const char* what;
  std::string before;
  std::string section;
  std::string ident;
  std::string value;
  std::string after;
};

class IniWriteStringTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteStringTest, ChangesOnlyTheKeyLine) {
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  // Writing nothing here keeps the file absent, so the "new file" row really creates it.
  if (!GetParam().before.empty()) WriteFileBytes(file, GetParam().before);
  TIniFile ini(file);
  ini.WriteString(GetParam().section, GetParam().ident, GetParam().value);
  EXPECT_EQ(ReadFileBytes(file), GetParam().after) << GetParam().what;
}

// Only the value after '=' of the first matching key in the first matching section changes, and
// the file's own spelling and spacing stay. A new key goes right after the section's last key
// line, or after its header when it has no keys, so blank lines and comments that follow stay
// below it. A new section is added at the end after one blank line, and no second blank line is
// added when the file already ends with one. Lines before any header belong to no section. Added
// lines use the file's CRLF or LF. A missing final line end stays missing, because the line break
// goes before the added text instead.
INSTANTIATE_TEST_SUITE_P(
    Table, IniWriteStringTest,
    ::testing::Values(
        WriteCase{"replace in place", "[Icons]\nIconCPU=1\nIconRAM=1\n", "Icons", "IconCPU", "0",
                  "[Icons]\nIconCPU=0\nIconRAM=1\n"},
        WriteCase{"names ignore case, the file's spelling and spacing stay", "[icons]\n  iconcpu = 1\n", "Icons",
                  "IconCPU", "0", "[icons]\n  iconcpu = 0\n"},
        WriteCase{"first of two keys replaced", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        WriteCase{"empty value", "[System]\nLogFile=C:\\QUOBAL.LOG\n", "System", "LogFile", "",
                  "[System]\nLogFile=\n"},
        WriteCase{"key added after the section's last key, before blank lines",
                  "[Icons]\nIconCPU=1\n\n\n[System]\nLogging=0\n", "Icons", "IconRAM", "1",
                  "[Icons]\nIconCPU=1\nIconRAM=1\n\n\n[System]\nLogging=0\n"},
        WriteCase{"key added after comments' preceding key", "[A]\nx=1\n; about B\n[B]\n", "A", "k", "v",
                  "[A]\nx=1\nk=v\n; about B\n[B]\n"},
        WriteCase{"key added right after the header of a section without keys", "[A]\n; note\n[B]\n", "A", "k",
                  "v", "[A]\nk=v\n; note\n[B]\n"},
        WriteCase{"key added to the first of two like-named sections", "[A]\nx=1\n[a]\nk=2\n", "A", "k", "3",
                  "[A]\nx=1\nk=3\n[a]\nk=2\n"},
        WriteCase{"key added to the last section", "[A]\nx=1\n", "A", "k", "v", "[A]\nx=1\nk=v\n"},
        WriteCase{"section added at the end", "[Icons]\nIconCPU=1\n", "System", "Logging", "0",
                  "[Icons]\nIconCPU=1\n\n[System]\nLogging=0\n"},
        WriteCase{"section added after a final blank line", "[Icons]\nIconCPU=1\n\n", "System", "Logging", "0",
                  "[Icons]\nIconCPU=1\n\n[System]\nLogging=0\n"},
        WriteCase{"section added to a new file", "", "Icons", "IconCPU", "1", "[Icons]\nIconCPU=1\n"},
        WriteCase{"keys before every section are no section", "k=1\n", "A", "k", "2", "k=1\n\n[A]\nk=2\n"},
        WriteCase{"CRLF kept on replace", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        WriteCase{"CRLF used for an added key", "[A]\r\nx=1\r\n[B]\r\n", "A", "k", "v",
                  "[A]\r\nx=1\r\nk=v\r\n[B]\r\n"},
        WriteCase{"CRLF used for an added section", "[A]\r\nx=1\r\n", "B", "k", "v",
                  "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        WriteCase{"missing final line end stays missing on replace", "[A]\nk=1", "A", "k", "2", "[A]\nk=2"},
        WriteCase{"missing final line end stays missing on add", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v"},
        WriteCase{"missing final line end stays missing on new section", "[A]\nx=1", "B", "k", "v",
                  "[A]\nx=1\n\n[B]\nk=v"},
        WriteCase{"other content untouched byte for byte",
                  "; Quobal\r\n[Icons]\r\nIconCPU=1\r\nUnknown = keep me ; c\r\n\r\n[System]\r\nRefreshInterval=500\r\n"
                  "Logging=0\r\n; tail",
                  "System", "RefreshInterval", "250",
                  "; Quobal\r\n[Icons]\r\nIconCPU=1\r\nUnknown = keep me ; c\r\n\r\n[System]\r\nRefreshInterval=250\r\n"
                  "Logging=0\r\n; tail"}));

// Booleans are written as 1 and 0 and integers in decimal. Sections appear in the order of their
// first write, and the first one opens the new file without a blank line.
TEST(IniFileWriteTest, DefaultSettingsIntoNewFile) {
  TempDir dir;
  TIniFile ini(dir / "Quobal.ini");
  for (const char* key : {"IconCPU", "IconRAM", "IconSwap", "IconRes"}) ini.WriteBool("Icons", key, true);
  ini.WriteBool("System", "ConvertValues", false);
  ini.WriteBool("System", "ShowFree", false);
  ini.WriteBool("System", "ShowSomeNiceMessages", true);
  ini.WriteInteger("System", "RefreshInterval", 500);
  ini.WriteBool("System", "Logging", false);
  ini.WriteString("System", "LogFile", "");
  EXPECT_EQ(ReadFileBytes(dir / "Quobal.ini"),
            "[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n\n[System]\nConvertValues=0\nShowFree=0\n"
            "ShowSomeNiceMessages=1\nRefreshInterval=500\nLogging=0\nLogFile=\n");
}

// A read on the same object right after a write sees the new value, and a new object on the same
// path sees it too.
TEST(IniFileWriteTest, WrittenValuesReadBack) {
  TempDir dir;
  TIniFile ini(dir / "Quobal.ini");
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), 500);
  ini.WriteInteger("System", "RefreshInterval", -42);
  ini.WriteBool("System", "Logging", true);
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), -42);
  EXPECT_TRUE(ini.ReadBool("System", "Logging", false));
  EXPECT_EQ(TIniFile(dir / "Quobal.ini").ReadInteger("System", "RefreshInterval", 500), -42);
}

// Logging was changed to 1 and a comment was added after this object's read. Both survive the
// write, so the write works from the file as it is now, not from what was read earlier.
TEST(IniFileWriteTest, WriteKeepsWhatOthersChangedSinceTheRead) {
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  WriteFileBytes(file, "[System]\nLogging=0\n");
  TIniFile ini(file);
  EXPECT_FALSE(ini.ReadBool("System", "Logging", true));
  WriteFileBytes(file, "[System]\nLogging=1\n; edited meanwhile\n");
  ini.WriteInteger("System", "RefreshInterval", 100);
  EXPECT_EQ(ReadFileBytes(file), "[System]\nLogging=1\nRefreshInterval=100\n; edited meanwhile\n");
}

// The mode 0640 survives the replacement, and the folder still holds a single entry, so no
// temporary file is left behind.
TEST(IniFileWriteTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  WriteFileBytes(file, "[System]\nLogging=0\n");
  chmod(file.c_str(), 0640);
  TIniFile(file).WriteBool("System", "Logging", true);
  EXPECT_EQ(PermissionBits(file), 0640u);
  EXPECT_EQ(ReadFileBytes(file), "[System]\nLogging=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The link stays a link and the change lands in its target.
TEST(IniFileWriteTest, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteFileBytes(dir / "real.ini", "[A]\nk=1\n");
  std::filesystem::create_symlink(dir / "real.ini", dir / "Quobal.ini");
  TIniFile(dir / "Quobal.ini").WriteString("A", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "Quobal.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "real.ini"), "[A]\nk=2\n");
}

// Expects the write to raise an error that names the file.
int WriteAndExpectRefusal(const std::string& file) {
  try {
    TIniFile(file).WriteString("System", "RefreshInterval", "250");
  } catch (const framework::Exception& e) {
    const std::string message = e.Message();
    const std::string prefix = "Die Datei " + file + " kann nicht geschrieben werden: ";
    // Returns 0 only when the message starts with the file-naming prefix and has a reason after
    // it, and 2 for any other message.
    return message.rfind(prefix, 0) == 0 && message.size() > prefix.size() ? 0 : 2;
  }
  // Returns 1 when the write went through without raising.
  return 1;
}

// A folder with mode 0555 can take no new file. The refused write must leave the file's bytes as
// they were and put no other entry into the folder.
TEST(IniFileWriteTest, UnwritableFolderRaisesNamingTheFileAndKeepsIt) {
  TempDir dir;
  const std::string folder = dir / "ro";
  const std::string file = folder + "/Quobal.ini";
  const std::string before = "[System]\r\nRefreshInterval=500\r\n; keep";
  mkdir(folder.c_str(), 0755);
  WriteFileBytes(file, before);
  chmod(file.c_str(), 0644);
  chmod(folder.c_str(), 0555);
  EXPECT_EQ(RunUnprivileged([&] { return WriteAndExpectRefusal(file); }), 0);
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// The folder is open to everyone, but mode 0200 makes the file unreadable, and the write is
// refused rather than replacing it. Its mode is restored afterwards so the test can read the
// content back.
TEST(IniFileWriteTest, UnreadableFileIsNotReplaced) {
  TempDir dir;
  const std::string folder = dir / "open";
  const std::string file = folder + "/Quobal.ini";
  const std::string before = "[System]\nRefreshInterval=500\n";
  mkdir(folder.c_str(), 0755);
  chmod(folder.c_str(), 0777);
  WriteFileBytes(file, before);
  chmod(file.c_str(), 0200);
  EXPECT_EQ(RunUnprivileged([&] { return WriteAndExpectRefusal(file); }), 0);
  chmod(file.c_str(), 0644);
  EXPECT_EQ(ReadFileBytes(file), before);
}

// The new content is about 230 bytes, more than the 100-byte limit. Ignoring SIGXFSZ turns the
// oversized write into an error instead of killing the child. The old content must survive, and no
// temporary file may be left.
TEST(IniFileWriteTest, FullDiskRaisesNamingTheFileAndKeepsIt) {
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  const std::string before = "[System]\nRefreshInterval=500\n" + std::string(200, ';') + "\n";
  WriteFileBytes(file, before);
  // A file size limit below the new content makes the write fail as on a full disk.
  EXPECT_EQ(RunInChild([&] {
              std::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{100, 100};
              setrlimit(RLIMIT_FSIZE, &limit);
              return WriteAndExpectRefusal(file);
            }),
            0);
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A FIFO at the path reads as empty, giving the default. Writing to it is refused, and the FIFO is
// still there afterwards.
TEST(IniFileWriteTest, ReplacesNoDeviceOrFifo) {
  TempDir dir;
  const std::string fifo = dir / "Quobal.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  TIniFile ini(fifo);
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), 500);
  EXPECT_EQ(WriteAndExpectRefusal(fifo), 0);
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A value containing line breaks would add a new section and key to the file, so it raises and the
// file stays unchanged.
TEST(IniFileWriteTest, LineBreakInValueIsRefusedAndFileKept) {
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  WriteFileBytes(file, "[System]\nLogFile=a\n");
  TIniFile ini(file);
  EXPECT_THROW(ini.WriteString("System", "LogFile", "x\n[Icons]\nIconCPU=0"), framework::Exception);
  EXPECT_EQ(ReadFileBytes(file), "[System]\nLogFile=a\n");
}

}  // namespace
