// /proc/stat read into processor times: the formats of old and new kernels
// and content that is not /proc/stat.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/linux/ProcStatParse.h"

namespace platform {
namespace {

// The "cpu " total line and "cpux" are skipped, lines after intr and btime are still read, and the
// last line may end without a newline.
TEST(ProcStatParse, ReadsEachProcessorLineInOrder) {
  ProcStat stat;
  ASSERT_EQ(ParseProcStat("cpu  9 9 9 9 9 9 9 9 9 9\n"
                          "cpu0 1 2 3 4 5 6 7 8 100 200\n"
                          "cpu7\t10  20 30 40\n"
                          "cpux 1 2 3 4\n"
                          "intr 5 6 7\n"
                          "btime 1700000000\n"
                          "cpu3 0 0 0 0 0 0 0 0",
                          stat),
            nullptr);
  ASSERT_EQ(stat.cpus.size(), 3u);
  // guest and guest_nice are inside user and nice already.
  EXPECT_EQ(stat.cpus[0].number, 0u);
  // idle is idle plus iowait: 4 + 5.
  EXPECT_EQ(stat.cpus[0].idle, 4u + 5u);
  // total sums the first eight fields, 1 through 8, leaving out guest 100 and guest_nice 200.
  EXPECT_EQ(stat.cpus[0].total, 36u);
  // The oldest format has no iowait and later fields.
  EXPECT_EQ(stat.cpus[1].number, 7u);
  // Tabs and double spaces separate fields; with only four fields total is 10 + 20 + 30 + 40 and
  // idle has no iowait added.
  EXPECT_EQ(stat.cpus[1].idle, 40u);
  EXPECT_EQ(stat.cpus[1].total, 100u);
  EXPECT_EQ(stat.cpus[2].number, 3u);
}

struct BadCase {
  const char* text;
  std::string error;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ProcStatParseBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ProcStatParseBadTest, SaysWhatIsWrong) {
  ProcStat stat;
  const char* error = ParseProcStat(GetParam().text, stat);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::string(error), GetParam().error);
}

// A field beyond UINT64_MAX is not a count, while fields that each fit but sum past it are too
// large; a processor number beyond 32 bits or followed by letters has no valid number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProcStatParseBadTest,
    ::testing::Values(BadCase{"", "there is no processor line"},
                      BadCase{"cpu  1 2 3 4\nbtime 5\n", "there is no processor line"},
                      BadCase{"cpu0 1 2 3\n", "a processor line has fewer than four times"},
                      BadCase{"cpu0 1 2 -3 4\n", "a processor line holds something other than a count"},
                      BadCase{"cpu0 1 2 3 99999999999999999999\n", "a processor line holds something other than a count"},
                      BadCase{"cpu0 18446744073709551615 0 0 1\n", "the times of a processor line are too large"},
                      BadCase{"cpu4294967296 1 2 3 4\n", "a processor line has no valid number"},
                      BadCase{"cpu0a 1 2 3 4\n", "a processor line has no valid number"}));

// The second parse into the same ProcStat keeps the vector's buffer: data() is unchanged and the
// size stays 300.
TEST(ProcStatParse, ReusesItsStorage) {
  ProcStat stat;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "cpu" + std::to_string(i) + " 1 2 3 4 5 6 7 8\n";
  ASSERT_EQ(ParseProcStat(text, stat), nullptr);
  const ProcStatCpu* storage = stat.cpus.data();
  ASSERT_EQ(ParseProcStat(text, stat), nullptr);
  EXPECT_EQ(stat.cpus.data(), storage);
  EXPECT_EQ(stat.cpus.size(), 300u);
}

}  // namespace
}  // namespace platform
