// The time at the start of every log line: the text appended without a
// QString for the usual format is the one FormatLongTime makes, for every
// format; and the local time read without Qt is Qt's local time.
#include <gtest/gtest.h>

#include <string>

#include <QTime>

#include "framework/FormatSettings.h"
#include "framework/LocalTime.h"

namespace {

struct LongTimeCase {
  const char* name;
  const char* format;
  QTime time;
  const char* expected;
};

class AppendLongTimeTest : public testing::TestWithParam<LongTimeCase> {
 protected:
  void SetUp() override { saved_ = framework::FormatSettings().LongTimeFormat; }
  void TearDown() override { framework::FormatSettings().LongTimeFormat = saved_; }

 private:
  QString saved_;
};

TEST_P(AppendLongTimeTest, AppendsWhatFormatLongTimeMakes) {
  const LongTimeCase& c = GetParam();
  framework::FormatSettings().LongTimeFormat = QString::fromLatin1(c.format);
  std::string text = "kept ";
  framework::AppendLongTime(text, c.time);
  EXPECT_EQ(text, std::string("kept ") + c.expected);
  EXPECT_EQ(text.substr(5), framework::FormatLongTime(c.time).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AppendLongTimeTest,
    testing::Values(LongTimeCase{"Midnight", "HH:mm:ss", QTime(0, 0, 0), "00:00:00"},
                    LongTimeCase{"SingleDigits", "HH:mm:ss", QTime(9, 5, 7, 999), "09:05:07"},
                    LongTimeCase{"LastSecondOfTheDay", "HH:mm:ss", QTime(23, 59, 59), "23:59:59"},
                    LongTimeCase{"NoTime", "HH:mm:ss", QTime(), ""},
                    LongTimeCase{"HourWithoutZero", "h:mm:ss", QTime(9, 5, 7), "9:05:07"},
                    LongTimeCase{"OtherSeparator", "HH.mm", QTime(14, 5, 9), "14.05"}),
    [](const testing::TestParamInfo<LongTimeCase>& param) { return std::string(param.param.name); });

// Both read the same clock and zone; a second may turn between the two reads.
TEST(CurrentLocalTimeTest, IsQtsLocalTime) {
  const QTime before = QTime::currentTime();
  const QTime now = framework::CurrentLocalTime();
  ASSERT_TRUE(now.isValid());
  int apart = before.msecsTo(now);
  if (apart < -12 * 3600 * 1000) apart += 24 * 3600 * 1000;  // midnight between the reads
  EXPECT_GE(apart, 0);
  EXPECT_LT(apart, 2000);
}

}  // namespace
