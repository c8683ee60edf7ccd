/*
 * Tests GetIconNumber, which turns a percentage text into an icon level, and ValueConvert, which
 * writes a kilobyte count as grouped KB or, when lumitrax::ConvertValues is set, as MB or GB with
 * one decimal. ValueConvertTest sets the shared decimal separator and ConvertValues for each call
 * through Convert, and puts both back in TearDown so that no test leaks its settings into the
 * next. The tables fix the rounding, the points where the unit changes, saturation of huge inputs
 * and how the separator decides the grouping.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/main/DisplaySettings.h"
#include "app/main/ValueText.h"
#include "framework/FormatSettings.h"

namespace {

using lumitrax::GetIconNumber;
using lumitrax::ValueConvert;

TEST(GetIconNumber, EveryPercentageGivesItsLevel) {
  // Level n covers the percentages from first[n] to first[n + 1] - 1.
  const int first[] = {0, 6, 15, 26, 35, 46, 55, 66, 75, 86, 95, 101};
  for (int level = 0; level <= 10; ++level) {
    for (int percent = first[level]; percent < first[level + 1]; ++percent) {
      EXPECT_EQ(GetIconNumber(std::to_string(percent) + " %"), level) << percent << " %";
    }
  }
}

TEST(GetIconNumber, HalvesGoToTheEvenLevel) {
  EXPECT_EQ(GetIconNumber("5 %"), 0);
  EXPECT_EQ(GetIconNumber("15 %"), 2);
  EXPECT_EQ(GetIconNumber("25 %"), 2);
  EXPECT_EQ(GetIconNumber("-5"), 0);
  EXPECT_EQ(GetIconNumber("-15"), -2);
}

TEST(GetIconNumber, ExtremesDoNotOverflow) {
  // 2147483647 / 10 = 214748364.7, which rounds to 214748365; the computation has to reach this
  // without overflowing.
  EXPECT_EQ(GetIconNumber("2147483647 %"), 214748365);
  EXPECT_EQ(GetIconNumber("-2147483648"), -214748365);
  // A text with no number reads as 0, which is level 0.
  EXPECT_EQ(GetIconNumber("kein Wert"), 0);
}

class ValueConvertTest : public testing::Test {
 protected:
  // Restores the values saved when the fixture was built, so the next test sees the settings as
  // they were before this one.
  void TearDown() override {
    framework::FormatSettings().DecimalSeparator = savedSeparator_;
    lumitrax::ConvertValues = savedConvert_;
  }
  static std::string Convert(const std::string& text, bool convert, char decimalSeparator) {
    framework::FormatSettings().DecimalSeparator = decimalSeparator;
    lumitrax::ConvertValues = convert;
    return ValueConvert(text);
  }

 private:
  // Captured at fixture construction, before any Convert call changes the setting.
  char savedSeparator_ = framework::FormatSettings().DecimalSeparator;
  bool savedConvert_ = lumitrax::ConvertValues;
};

// off is the expected text with ConvertValues false, on the expected text with it true.
struct ConvertCase {
  const char* argument;
  const char* off;
  const char* on;
};

class GermanSeparator : public ValueConvertTest, public testing::WithParamInterface<ConvertCase> {};

TEST_P(GermanSeparator, WritesKilobytesOrConverts) {
  EXPECT_EQ(Convert(GetParam().argument, false, ','), GetParam().off);
  EXPECT_EQ(Convert(GetParam().argument, true, ','), GetParam().on);
}

// Only more than 1000 of a unit moves up: 1000 stays KB, while 1001 / 1024 = 0.98 rounds to 1,0
// and shows as "1 MB" without ",0". Ties go to the even tenth: 1280 / 1024 = 1.25 gives 1,2 and
// 1792 / 1024 = 1.75 gives 1,8. The expectations take a GB as 1000 MB: 2097152 KB is 2048 MB,
// shown as 2 GB, and 1177600 KB is 1150 MB, a tie at 1.15 that gives 1,2.
INSTANTIATE_TEST_SUITE_P(
    Table, GermanSeparator,
    testing::Values(ConvertCase{"0 KB", "0 KB", "0 KB"}, ConvertCase{"640 KB", "640 KB", "640 KB"},
                    ConvertCase{"1000", "1.000 KB", "1.000 KB"}, ConvertCase{"1001", "1.001 KB", "1 MB"},
                    ConvertCase{"1280", "1.280 KB", "1,2 MB"}, ConvertCase{"1536", "1.536 KB", "1,5 MB"},
                    ConvertCase{"1792", "1.792 KB", "1,8 MB"}, ConvertCase{"65536 KB", "65.536 KB", "64 MB"},
                    ConvertCase{"100000", "100.000 KB", "97,7 MB"}, ConvertCase{"523776", "523.776 KB", "511,5 MB"},
                    ConvertCase{"1024000", "1.024.000 KB", "1.000 MB"},
                    ConvertCase{"1024001", "1.024.001 KB", "1 GB"}, ConvertCase{"1075200", "1.075.200 KB", "1 GB"},
                    ConvertCase{"1177600", "1.177.600 KB", "1,2 GB"},
                    ConvertCase{"1572864", "1.572.864 KB", "1,5 GB"},
                    ConvertCase{"2097152", "2.097.152 KB", "2 GB"}));

// Exact halves of a tenth (22.5 and 27.5 tenths of a MB, 12.5 and 13.5 of a
// GB) and the figures just below and above a half.
INSTANTIATE_TEST_SUITE_P(
    Ties, GermanSeparator,
    testing::Values(ConvertCase{"1280000", "1.280.000 KB", "1,2 GB"},
                    ConvertCase{"1382400", "1.382.400 KB", "1,4 GB"}, ConvertCase{"2304", "2.304 KB", "2,2 MB"},
                    ConvertCase{"2816", "2.816 KB", "2,8 MB"},
                    ConvertCase{"10188", "10.188 KB", "9,9 MB"}, ConvertCase{"10189", "10.189 KB", "10 MB"}));

// "99999999999999" saturates to 2147483647 KB before it is written; 2147483647 / 1024 / 1000 =
// 2097.15 gives 2097,2 GB. An empty or numberless text is 0 KB, and a negative figure stays in KB
// in both modes.
INSTANTIATE_TEST_SUITE_P(
    Extremes, GermanSeparator,
    testing::Values(ConvertCase{"2147483647", "2.147.483.647 KB", "2.097,2 GB"},
                    ConvertCase{"99999999999999", "2.147.483.647 KB", "2.097,2 GB"},
                    ConvertCase{"1023999999", "1.023.999.999 KB", "1.000 GB"},
                    ConvertCase{"", "0 KB", "0 KB"}, ConvertCase{"n/a", "0 KB", "0 KB"},
                    // not a valid figure, but the sign stays outside the groups
                    ConvertCase{"-1234", "-1.234 KB", "-1.234 KB"}, ConvertCase{"-123", "-123 KB", "-123 KB"}));

// Where the decimal separator is "." (C, C.UTF-8, English): KB figures are
// grouped with "." as everywhere; a MB or GB figure keeps its integer part
// whole, so that "1000 MB" cannot read as one megabyte.
class PointSeparator : public ValueConvertTest, public testing::WithParamInterface<ConvertCase> {};

TEST_P(PointSeparator, GroupsKilobytesWithAPointAndLeavesConvertedFiguresWhole) {
  EXPECT_EQ(Convert(GetParam().argument, false, '.'), GetParam().off);
  EXPECT_EQ(Convert(GetParam().argument, true, '.'), GetParam().on);
}

// 523776 / 1024 = 511.5 exactly and keeps its half as "511.5"; 1024000 KB is exactly 1000 MB and
// stays MB as "1000".
INSTANTIATE_TEST_SUITE_P(
    Table, PointSeparator,
    testing::Values(ConvertCase{"640 KB", "640 KB", "640 KB"}, ConvertCase{"1000", "1.000 KB", "1.000 KB"},
                    ConvertCase{"1280", "1.280 KB", "1.2 MB"}, ConvertCase{"65536 KB", "65.536 KB", "64 MB"},
                    ConvertCase{"98304 KB", "98.304 KB", "96 MB"},
                    ConvertCase{"100000", "100.000 KB", "97.7 MB"}, ConvertCase{"523776", "523.776 KB", "511.5 MB"},
                    ConvertCase{"1024000", "1.024.000 KB", "1000 MB"},
                    ConvertCase{"1177600", "1.177.600 KB", "1.2 GB"},
                    ConvertCase{"1023999999", "1.023.999.999 KB", "1000 GB"},
                    ConvertCase{"2147483647", "2.147.483.647 KB", "2097.2 GB"},
                    ConvertCase{"-1234", "-1.234 KB", "-1.234 KB"}));

// A separator other than '.' still leaves '.' to group the thousands, as ',' does.
TEST_F(ValueConvertTest, OtherDecimalSeparatorsKeepThePointForThousands) {
  EXPECT_EQ(Convert("523776", true, '/'), "511/5 MB");
  EXPECT_EQ(Convert("1024000", true, '/'), "1.000 MB");
}

}  // namespace
