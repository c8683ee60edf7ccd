/*
 * Checks the Linux autostart entry code by its expected outputs. QuoteExecArgument must turn a
 * program path into the exact quoted Exec= value or refuse it. MakeAutostartEntry must wrap that
 * value and an escaped name into a whole [Desktop Entry] text. ParseAutostartEntry must read the
 * program and the Hidden flag back, whether the entry was written here or by hand. The round-trip
 * cases require every accepted path to parse back byte for byte. The last case feeds truncated and
 * random input to the reader, whose results must stay consistent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "platform/linux/DesktopEntry.h"

namespace {

using platform::MakeAutostartEntry;
using platform::ParseAutostartEntry;
using platform::QuoteExecArgument;

// --- Quoting: the exact Exec= text, both escape levels ---------------------

struct QuoteCase {
  // The program path handed to QuoteExecArgument.
  std::string path;
  // The exact Exec= value expected back, outer quotes included.
  std::string exec;
};

class QuoteTable : public testing::TestWithParam<QuoteCase> {};

// Streaming the path names the failing case, since several expected values differ from their input
// by one escape only.
TEST_P(QuoteTable, WritesTheExecValue) {
  EXPECT_EQ(QuoteExecArgument(GetParam().path), GetParam().exec) << GetParam().path;
}

// Worked example for R"(/a\b)": quoting writes the backslash as \\, then the string level doubles
// each backslash, giving \\\\. For "%", the entry writes %% instead. Shell-special characters such
// as ' ; & | < > and =, and multibyte UTF-8, pass through unescaped inside the quotes.
INSTANTIATE_TEST_SUITE_P(DesktopEntryRules, QuoteTable,
                         testing::Values(QuoteCase{"/usr/bin/quobal", R"("/usr/bin/quobal")"},
                                         QuoteCase{"/opt/Mein Programm/q", R"("/opt/Mein Programm/q")"},
                                         // quoting escapes with one backslash, the string level doubles it
                                         QuoteCase{R"(/a"b)", R"("/a\\"b")"}, QuoteCase{"/a`b", R"("/a\\`b")"},
                                         QuoteCase{"/a$b", R"("/a\\$b")"}, QuoteCase{R"(/a\b)", R"("/a\\\\b")"},
                                         QuoteCase{"/100%", R"("/100%%")"},
                                         QuoteCase{"/a'b~#;&|<>*?()", R"x("/a'b~#;&|<>*?()")x"},
                                         QuoteCase{"/a=b", R"("/a=b")"},
                                         QuoteCase{"/Büro/Übersicht €", R"("/Büro/Übersicht €")"}));

// Control characters, an embedded NUL (kept by the explicit length 4) and malformed UTF-8 must all
// be refused. This covers a lone 0xff, a cut lead byte, overlong, surrogate and out-of-range
// sequences, and a cut three-byte sequence. MakeAutostartEntry must refuse exactly as
// QuoteExecArgument does.
TEST(QuoteExecArgument, RefusesWhatADesktopEntryCannotCarry) {
  for (const std::string& path :
       {std::string("/a\nb"), std::string("/a\tb"), std::string("/a\rb"), std::string("/a\x01"), std::string("/a\x7f"),
        std::string("/a\0b", 4), std::string("/\xff"), std::string("/\xc3"),
        std::string("/\xc0\xaf"),          // overlong "/"
        std::string("/\xed\xa0\x80"),      // surrogate half
        std::string("/\xf4\x90\x80\x80"),  // beyond U+10FFFF
        std::string("/\xe2\x82")}) {
    // PrintToString shows the bytes escaped, so control and invalid bytes stay readable in the
    // failure message.
    EXPECT_EQ(QuoteExecArgument(path), std::nullopt) << testing::PrintToString(path);
    EXPECT_EQ(MakeAutostartEntry("Quobal", path), std::nullopt) << testing::PrintToString(path);
  }
}

// The whole text is pinned: key order, the quoted Exec value and the final newline.
TEST(MakeAutostartEntry, WritesAnApplicationEntry) {
  EXPECT_EQ(MakeAutostartEntry("Quobal", "/opt/q b/quobal"),
            "[Desktop Entry]\nType=Application\nName=Quobal\nExec=\"/opt/q b/quobal\"\n");
}

// An empty name or path yields no entry, and so does a newline in the name.
TEST(MakeAutostartEntry, RefusesEmptyOrUnwritableParts) {
  EXPECT_EQ(MakeAutostartEntry("", "/bin/q"), std::nullopt);
  EXPECT_EQ(MakeAutostartEntry("Quobal", ""), std::nullopt);
  EXPECT_EQ(MakeAutostartEntry("Quo\nbal", "/bin/q"), std::nullopt);
}

// The name goes through the string-level escapes: the leading blank becomes \s and the backslash
// becomes \\, so " a\b" is written as \sa\\b.
TEST(MakeAutostartEntry, EscapesTheName) {
  const auto entry = MakeAutostartEntry(R"( a\b)", "/bin/q");
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->find(R"(Name=\sa\\b)"), std::string::npos) << *entry;
}

// --- Round trip: what is written reads back unchanged ----------------------

class RoundTripTable : public testing::TestWithParam<std::string> {};

// The entry carries no Hidden key, so the parsed flag must read false.
TEST_P(RoundTripTable, ReadsBackThePath) {
  const auto entry = MakeAutostartEntry("Quobal", GetParam());
  ASSERT_TRUE(entry) << GetParam();
  const auto parsed = ParseAutostartEntry(*entry);
  ASSERT_TRUE(parsed) << *entry;
  EXPECT_EQ(parsed->program, GetParam()) << *entry;
  EXPECT_FALSE(parsed->hidden);
}

// Leading and trailing blanks, lone quotes and backslashes, shell expansions, field codes, UTF-8,
// a relative path and a bare name must all be written and read back unchanged.
INSTANTIATE_TEST_SUITE_P(NastyPaths, RoundTripTable,
                         testing::Values("/usr/bin/quobal", "/opt/Mein Programm/quobal", " /leading blank",
                                         "/trailing blank ", "/two  blanks", R"(/say "hi")", R"(/")", R"(/a\b)",
                                         R"(/ends with\)", R"(\\server\share)", R"(/\")", R"(/\\$)", "/$HOME/q",
                                         "/${x}", "/`id`", "/100%", "/%%", "/%u %f", "/%", "/it's", "/~user/q",
                                         "/a;b&c|d", "/a=b", "/#hash", "/Büro/Übersicht", "/日本語/プログラム",
                                         "/emoji 😀", R"(/all "`$\% at once\)", "relative/path", "q"));

// Any text either is refused or reads back as it was: random paths over the
// characters that matter, with a fixed seed.
TEST(RoundTrip, RandomPathsReadBackOrAreRefused) {
  // The alphabet mixes bytes that must be refused (tab, newline, 0x01, 0x7f, a lone 0xff) with
  // valid ones. Because single bytes are picked, the UTF-8 sequences are often split, which also
  // produces invalid text.
  const std::string alphabet = std::string(" \"'`$\\%=#;~/abcZ\t\n\x01\x7f") + "\xc3\xa4" + "\xe2\x82\xac" + "\xff";
  // A fixed seed makes every run draw the same 5000 paths, so a failure can be replayed.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> length(1, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  int written = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string path;
    for (std::size_t n = length(random); n > 0; --n) path += alphabet[pick(random)];
    const auto entry = MakeAutostartEntry("Quobal", path);
    // A refused path proves nothing here; only written entries must read back.
    if (!entry) continue;
    ++written;
    const auto parsed = ParseAutostartEntry(*entry);
    ASSERT_TRUE(parsed) << testing::PrintToString(path);
    ASSERT_EQ(parsed->program, path) << *entry;
  }
  // Guards against an alphabet so hostile that almost every path is refused and the loop checks
  // nothing.
  EXPECT_GT(written, 100);  // the alphabet leaves enough writable paths to mean something
}

// --- Reading entries written by others --------------------------------------

struct ParseCase {
  // Becomes the generated case name through CaseName, so it may hold only letters and digits.
  const char* name;
  std::string content;
  // std::nullopt means the content must be refused.
  std::optional<std::string> program;
  bool hidden = false;
};

class ParseTable : public testing::TestWithParam<ParseCase> {};

// When a refusal is expected, the streamed program is only evaluated if the check fails, which is
// exactly when parsed holds a value.
TEST_P(ParseTable, ReadsProgramAndHidden) {
  const auto parsed = ParseAutostartEntry(GetParam().content);
  if (!GetParam().program) {
    EXPECT_EQ(parsed.has_value(), false) << parsed->program;
    return;
  }
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->program, *GetParam().program);
  EXPECT_EQ(parsed->hidden, GetParam().hidden);
}

// Names each ParseTable case by its own name rather than its index.
std::string CaseName(const testing::TestParamInfo<ParseCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Entries, ParseTable,
    testing::Values(ParseCase{"HiddenTrue", "[Desktop Entry]\nExec=/bin/q\nHidden=true\n", "/bin/q", true},
                    ParseCase{"HiddenPadded", "[Desktop Entry]\nHidden = true \nExec=/bin/q\n", "/bin/q", true},
                    ParseCase{"HiddenFalse", "[Desktop Entry]\nExec=/bin/q\nHidden=false\n", "/bin/q", false},
                    ParseCase{"HiddenIsCaseSensitive", "[Desktop Entry]\nExec=/bin/q\nHidden=True\n", "/bin/q", false},
                    ParseCase{"CommentsFirst", "# made by hand\n\n[Desktop Entry]\nType=Application\nExec=/bin/q\n",
                              "/bin/q"},
                    ParseCase{"ArgumentsAndFieldCodes", "[Desktop Entry]\nExec=/usr/bin/q --tray %U\n", "/usr/bin/q"},
                    ParseCase{"QuotedWithArguments", "[Desktop Entry]\nExec=\"/opt/a b/q\" -x\n", "/opt/a b/q"},
                    ParseCase{"PercentUnquoted", "[Desktop Entry]\nExec=/opt/100%%/q\n", "/opt/100%/q"},
                    ParseCase{"BlanksAroundEquals", "[Desktop Entry]\nExec = /bin/q\n", "/bin/q"},
                    ParseCase{"CrLfLines", "[Desktop Entry]\r\nExec=/bin/q\r\nHidden=true\r\n", "/bin/q", true},
                    ParseCase{"NoFinalNewline", "[Desktop Entry]\nExec=/bin/q", "/bin/q"},
                    ParseCase{"StringEscapes", "[Desktop Entry]\nExec=\"/a\\sb\\tc\" %f\n", "/a b\tc"},
                    // a hand-written single escape still means the quoting's "$"
                    ParseCase{"SingleBackslashDollar", "[Desktop Entry]\nExec=\"/a\\$b\"\n", "/a$b"},
                    ParseCase{"LastExecWins", "[Desktop Entry]\nExec=/bin/old\nExec=/bin/new\n", "/bin/new"},
                    ParseCase{"LocalisedKeyIgnored", "[Desktop Entry]\nExec[de]=/bin/de\nExec=/bin/q\n", "/bin/q"},
                    ParseCase{"OtherGroupIgnored",
                              "[Desktop Entry]\nExec=/bin/q\n[Desktop Action x]\nExec=/bin/x\nHidden=true\n", "/bin/q"},
                    ParseCase{"OtherGroupFirst", "[Other]\nExec=/bin/x\n[Desktop Entry]\nExec=/bin/q\n", std::nullopt},
                    ParseCase{"KeysOutsideGroup", "Exec=/bin/x\n[Desktop Entry]\nHidden=false\n", std::nullopt},
                    ParseCase{"NoGroup", "Exec=/bin/q\n", std::nullopt},
                    ParseCase{"BrokenGroupLine", "[Desktop Entry\nExec=/bin/q\n", std::nullopt},
                    ParseCase{"NoExec", "[Desktop Entry]\nType=Application\n", std::nullopt},
                    ParseCase{"EmptyExec", "[Desktop Entry]\nExec=\n", std::nullopt},
                    ParseCase{"EmptyQuotes", "[Desktop Entry]\nExec=\"\" -x\n", std::nullopt},
                    ParseCase{"UnclosedQuote", "[Desktop Entry]\nExec=\"/bin/q\n", std::nullopt},
                    ParseCase{"QuoteNotWhole", "[Desktop Entry]\nExec=\"/bin\"/q\n", std::nullopt},
                    ParseCase{"EscapedQuoteOnly", "[Desktop Entry]\nExec=\"/bin/q\\\\\"\n", std::nullopt},
                    ParseCase{"Empty", "", std::nullopt}),
    CaseName);

// The reader meets whatever lies in the folder: every prefix of an entry and
// random bytes must neither crash nor read outside the text (sanitizers watch).
TEST(ParseAutostartEntry, SurvivesTruncationAndNoise) {
  // A worst-case path plus a Hidden line, so prefixes cut inside escapes, quotes and keys.
  const std::string entry = *MakeAutostartEntry("Quobal", R"(/all "`$\% at once\)") + "Hidden=true\n";
  // Every length from 0 to the whole text is parsed; only crashing or reading outside the text
  // matters, so the results are dropped.
  for (std::size_t n = 0; n <= entry.size(); ++n) (void)ParseAutostartEntry(std::string_view(entry).substr(0, n));

  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  // Noise lengths cycle 0..39 with the round, so short and empty Exec values recur.
  for (int round = 0; round < 2000; ++round) {
    std::string noise = "[Desktop Entry]\nExec=";
    for (int n = round % 40; n > 0; --n) noise += static_cast<char>(byte(random));
    // Whatever the noise, an accepted entry must never name an empty program.
    if (const auto parsed = ParseAutostartEntry(noise)) {
      EXPECT_FALSE(parsed->program.empty());
    }
  }
}

}  // namespace
