/*
 * These tests pin down how TIniFile reads settings, mostly through tables of file contents and the
 * lookups made on them. The string table fixes the parsing rules: matching of names, trimming,
 * quotes, which section and key win, and the length cut. Other tests cover a missing file or a
 * folder in place of the file, the integer syntax StrToIntDef accepts, and how ReadInteger and
 * ReadBool build on the string value. Each case writes a fresh file and builds a new TIniFile on
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/TempDir.h"
#include "framework/FileUtils.h"
#include "framework/IniFile.h"

namespace {

using framework::TIniFile;

// The 'what' text is printed when the case fails, which tells the rows apart.
struct ReadCase {
  const char* what;
  std::string content;
  std::string section;
  std::string ident;
  std::string expected;  // read with the default "<default>"
};

class IniReadStringTest : public ::testing::TestWithParam<ReadCase> {};

// The default "<default>" is never a real value in the table, so a row expecting it proves the key
// was not found, while a row expecting "" proves an empty value was found.
TEST_P(IniReadStringTest, ReadsAsTheProfileServiceDoes) {
  TempDir dir;
  WriteFileBytes(dir / "Quobal.ini", GetParam().content);
  TIniFile ini(dir / "Quobal.ini");
  EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().ident, "<default>"), GetParam().expected)
      << GetParam().what;
}

// Section and key names match regardless of case and are trimmed of spaces and tabs, CR before LF
// is dropped, and the value is everything after the first '='. Only the first section with a
// matching name is searched, so a key in a later like-named section is not found. One pair of
// matching quotes around the trimmed value is removed. Values longer than 2047 bytes are cut to
// 2047. When 2046 'x' are followed by a two-byte character, the cut at 2047 would fall inside that
// character, so the whole character is dropped and 2046 bytes remain.
INSTANTIATE_TEST_SUITE_P(
    Table, IniReadStringTest,
    ::testing::Values(
        ReadCase{"plain", "[System]\nLogFile=C:\\QUOBAL.LOG\n", "System", "LogFile", "C:\\QUOBAL.LOG"},
        ReadCase{"names ignore case", "[sYsTeM]\nLOGFILE=x\n", "System", "LogFile", "x"},
        ReadCase{"blanks around names and value", "  [ System ]  \n  LogFile  =  a b  \n", "System",
                 "LogFile", "a b"},
        ReadCase{"tab blanks", "[S]\n\tk\t=\tv\t\n", "S", "k", "v"},
        ReadCase{"CRLF line ends", "[S]\r\nk=v\r\n", "S", "k", "v"},
        ReadCase{"no final line end", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"empty value is no default", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"blank value is empty", "[S]\nk=   \n", "S", "k", ""},
        ReadCase{"value keeps further equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"first key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"first section wins", "[S]\nk=1\n[s]\nk=2\n", "S", "k", "1"},
        ReadCase{"only the first matching section is searched", "[S]\nx=1\n[s]\nk=2\n", "S", "k",
                 "<default>"},
        ReadCase{"missing key", "[S]\nother=1\n", "S", "k", "<default>"},
        ReadCase{"missing section", "[T]\nk=1\n", "S", "k", "<default>"},
        ReadCase{"key of the next section", "[S]\n[T]\nk=1\n", "S", "k", "<default>"},
        ReadCase{"key before every section", "k=1\n[S]\n", "S", "k", "<default>"},
        ReadCase{"comment line is no key", "[S]\n;k=1\n", "S", "k", "<default>"},
        ReadCase{"line without equals sign", "[S]\nk\n", "S", "k", "<default>"},
        ReadCase{"double quotes stripped", "[S]\nk=\"C:\\My Log.txt\"\n", "S", "k", "C:\\My Log.txt"},
        ReadCase{"single quotes stripped", "[S]\nk='v'\n", "S", "k", "v"},
        ReadCase{"blanks inside quotes kept", "[S]\nk= \" v \" \n", "S", "k", " v "},
        ReadCase{"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
        ReadCase{"unmatched quotes kept", "[S]\nk=\"v'\n", "S", "k", "\"v'"},
        ReadCase{"lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"inner quotes kept", "[S]\nk=a \"b\"\n", "S", "k", "a \"b\""},
        ReadCase{"long value cut to 2047", "[S]\nk=" + std::string(3000, 'x') + "\n", "S", "k",
                 std::string(2047, 'x')},
        ReadCase{"2047 kept whole", "[S]\nk=" + std::string(2047, 'y') + "\n", "S", "k",
                 std::string(2047, 'y')},
        ReadCase{"cut never splits a character", "[S]\nk=" + std::string(2046, 'x') + "\xC3\xA4" + "\n",
                 "S", "k", std::string(2046, 'x')}));

// Reading a missing file returns each default, and no read creates the file. FileName returns the
// path exactly as it was given.
TEST(IniFileReadTest, MissingFileGivesDefaultsAndIsNotCreated) {
  TempDir dir;
  TIniFile ini(dir / "Quobal.ini");
  EXPECT_EQ(ini.ReadString("System", "LogFile", "C:\\QUOBAL.LOG"), "C:\\QUOBAL.LOG");
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), 500);
  EXPECT_TRUE(ini.ReadBool("Icons", "IconCPU", true));
  EXPECT_FALSE(framework::FileExists(dir / "Quobal.ini"));
  EXPECT_EQ(ini.FileName(), dir / "Quobal.ini");
}

// A folder where the file should be reads like an empty file, so every read gives its default.
TEST(IniFileReadTest, FolderInPlaceOfTheFileReadsAsEmpty) {
  TempDir dir;
  TIniFile ini(dir.Path());
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), 500);
}

struct IntCase {
  std::string text;
  // The default 777 lies outside every valid row, so 777 marks a rejected text.
  std::int32_t expected;  // with the default 777
};

class StrToIntDefTest : public ::testing::TestWithParam<IntCase> {};

// The text is printed on failure, because a row is otherwise known only by its position.
TEST_P(StrToIntDefTest, ReadsDelphiIntegers) {
  EXPECT_EQ(framework::StrToIntDef(GetParam().text, 777), GetParam().expected) << GetParam().text;
}

// An optional sign, decimal digits with leading zeros, and hex after "0x", "0X" or "$" are
// accepted. Hex keeps the 32-bit pattern, so "$FFFFFFFF" gives -1, while "$100000000" needs 33
// bits and gives the default. Decimal outside the int32 range gives the default. A leading space
// is allowed, but a leading tab, a trailing space or a space after the sign is not.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntDefTest,
    ::testing::Values(IntCase{"10", 10}, IntCase{"0", 0}, IntCase{"2", 2}, IntCase{"-5", -5},
                      IntCase{"+8", 8}, IntCase{" 7", 7}, IntCase{"007", 7}, IntCase{"0x3E8", 1000},
                      IntCase{"0X3e8", 1000}, IntCase{"$1F4", 500}, IntCase{"-$10", -16},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"$7FFFFFFF", 2147483647}, IntCase{"$FFFFFFFF", -1},
                      // Everything below is no integer and gives the default.
                      IntCase{"", 777}, IntCase{"abc", 777}, IntCase{"yes", 777}, IntCase{"true", 777},
                      IntCase{"12abc", 777}, IntCase{"7 ", 777}, IntCase{"1.5", 777},
                      IntCase{"2147483648", 777}, IntCase{"-2147483649", 777},
                      IntCase{"99999999999999999999", 777}, IntCase{"$100000000", 777},
                      IntCase{"$", 777}, IntCase{"0x", 777}, IntCase{"-", 777}, IntCase{"$G", 777},
                      IntCase{"\t7", 777}, IntCase{"- 5", 777}, IntCase{"x10", 777}));

// The same text goes into both an integer key and a boolean key, so one row checks both readers on
// one input.
struct SettingCase {
  std::string value;  // as written after "RefreshInterval=" / "IconCPU=" in the file
  std::int32_t integer;   // ReadInteger, default 500
  bool withTrueDefault;   // ReadBool, default true
  bool withFalseDefault;  // ReadBool, default false
};

class IniReadNumberTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(IniReadNumberTest, ReadsIntegersAndBooleansFromTheFile) {
  TempDir dir;
  // The value is written under [System] for ReadInteger and under [Icons] for ReadBool.
  WriteFileBytes(dir / "Quobal.ini", "[System]\nRefreshInterval=" + GetParam().value + "\n[Icons]\nIconCPU=" +
                                         GetParam().value + "\n");
  TIniFile ini(dir / "Quobal.ini");
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), GetParam().integer);
  EXPECT_EQ(ini.ReadBool("Icons", "IconCPU", true), GetParam().withTrueDefault);
  EXPECT_EQ(ini.ReadBool("Icons", "IconCPU", false), GetParam().withFalseDefault);
}

// ReadInteger trims and unquotes as ReadString does before parsing, so "  7  " gives 7 and
// "\"42\"" gives 42. ReadBool is false for 0 and true for any other integer, such as 2 or -5. Text
// that is no integer, including "yes", "true" and "", falls back to the default given to ReadBool.
INSTANTIATE_TEST_SUITE_P(Table, IniReadNumberTest,
                         ::testing::Values(SettingCase{"10", 10, true, true}, SettingCase{"0", 0, false, false},
                                           SettingCase{"1", 1, true, true}, SettingCase{"2", 2, true, true},
                                           SettingCase{"-5", -5, true, true},
                                           SettingCase{"0x3E8", 1000, true, true},
                                           SettingCase{"$1F4", 500, true, true},
                                           SettingCase{"  7  ", 7, true, true},
                                           SettingCase{"\"42\"", 42, true, true},
                                           SettingCase{"abc", 500, true, false},
                                           SettingCase{"yes", 500, true, false},
                                           SettingCase{"true", 500, true, false},
                                           SettingCase{"", 500, true, false}));

// A section that exists without the key behaves like a missing key and returns the default.
TEST(IniFileReadTest, MissingIntegerKeyGivesDefault) {
  TempDir dir;
  WriteFileBytes(dir / "Quobal.ini", "[System]\n");
  TIniFile ini(dir / "Quobal.ini");
  EXPECT_EQ(ini.ReadInteger("System", "RefreshInterval", 500), 500);
  EXPECT_FALSE(ini.ReadBool("System", "Logging", false));
}

}  // namespace
