// The processor indicator's percentage, level and picture for a load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "app/main/CpuFigures.h"

namespace lumitrax {
namespace {

struct FigureCase {
  double load;
  std::int32_t freePercent;
  std::int32_t usedPercent;
  std::uint8_t freePicture;
  std::uint8_t usedPicture;
};

void PrintTo(const FigureCase& c, std::ostream* out) { *out << "load " << c.load; }

class CpuFiguresTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(CpuFiguresTest, PercentAndPictureInBothModes) {
  const FigureCase& c = GetParam();
  EXPECT_EQ(CpuPercent(c.load, true), c.freePercent);
  EXPECT_EQ(CpuPercent(c.load, false), c.usedPercent);
  EXPECT_EQ(CpuPictureIndex(c.load, true), c.freePicture);
  EXPECT_EQ(CpuPictureIndex(c.load, false), c.usedPicture);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Loads, CpuFiguresTest,
    ::testing::Values(FigureCase{0.37, 63, 37, 6, 15}, FigureCase{0.125, 88, 12, 9, 12},  // 87.5 up, 12.5 down
                      FigureCase{0.25, 75, 25, 8, 13},  // level 2.5 goes to 2
                      FigureCase{0.75, 25, 75, 2, 19},  // level 7.5 goes to 8
                      // The double nearest 0.005 lies above it, the one nearest 0.015 below it.
                      FigureCase{0.005, 99, 1, 10, 11}, FigureCase{0.015, 99, 1, 10, 11},
                      FigureCase{0.0, 100, 0, 10, 11}, FigureCase{1.0, 0, 100, 0, 21},
                      // Outside 0..1 the percentage shows what the probe said; the picture stays in the set.
                      FigureCase{-0.05, 105, -5, 10, 11}, FigureCase{-0.004, 100, 0, 10, 11},
                      FigureCase{1.07, -7, 107, 0, 21}, FigureCase{kNaN, 0, 0, 10, 11},
                      FigureCase{1e300, INT32_MIN, INT32_MAX, 0, 21},
                      FigureCase{-kInfinity, INT32_MAX, INT32_MIN, 10, 11}));

// Windows 9x delivers p / 100 as a double; the level follows the exact
// product, which differs from the percentage indicators' table at 5, 15, 35,
// 45, 65 and 95.
TEST(CpuFigures9xTable, LevelsAndPercentagesOfEveryWholePercent) {
  const struct {
    int level;
    int from;
    int to;
  } table[] = {{0, 0, 4},   {1, 5, 15},  {2, 16, 25}, {3, 26, 35}, {4, 36, 44},  {5, 45, 54},
               {6, 55, 64}, {7, 65, 74}, {8, 75, 85}, {9, 86, 95}, {10, 96, 100}};
  for (const auto& row : table) {
    for (int p = row.from; p <= row.to; ++p) {
      const double load = p / 100.0;
      EXPECT_EQ(CpuLevel(load), row.level) << p;
      EXPECT_EQ(CpuPercent(load, false), p);
      EXPECT_EQ(CpuPercent(load, true), 100 - p);
      EXPECT_EQ(CpuPictureIndex(load, false), row.level + 11) << p;
      EXPECT_EQ(CpuPictureIndex(load, true), 10 - row.level) << p;
    }
  }
}

TEST(CpuFigures9xTable, ADoubleProductWouldRoundTheOtherWay) {
  for (int p : {5, 15, 35, 45, 65, 95}) {
    const double product = p / 100.0 * 10.0;
    EXPECT_NE(std::nearbyint(product), CpuLevel(p / 100.0)) << p;
  }
}

}  // namespace
}  // namespace lumitrax
