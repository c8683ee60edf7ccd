// The order the XEmbed icons ask the tray in: by rank, one at a time, each
// once the tray took the one before or the wait for it ran out.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

#include "tray/XEmbedDockQueue.h"

namespace {

using tray::XEmbedDockQueue;

constexpr int kGatherMs = 20;
constexpr int kDockWaitMs = 300;

// Icons named by their rank; asked records each dock request as it is sent.
class DockQueue : public testing::Test {
 protected:
  void Enqueue(unsigned rank) {
    queue.Enqueue(&icons[rank], rank, [this, rank] { asked.push_back(rank); });
  }
  void Docked(unsigned rank) { queue.Docked(&icons[rank]); }
  bool AskedCount(std::size_t n) {
    return QTest::qWaitFor([&] { return asked.size() >= n; }, 5 * kDockWaitMs) && asked.size() == n;
  }

  XEmbedDockQueue queue{kGatherMs, kDockWaitMs};
  int icons[8] = {};
  std::vector<unsigned> asked;
};

class DockOrder : public DockQueue, public testing::WithParamInterface<std::vector<unsigned>> {};

// However the tray's arrival reaches the icons, they ask in rank order, and
// never two at a time.
TEST_P(DockOrder, AsksByRankEachOnceTheOneBeforeIsTaken) {
  for (unsigned rank : GetParam()) Enqueue(rank);
  EXPECT_TRUE(asked.empty()) << "gathered first";
  for (unsigned n = 1; n <= 4; ++n) {
    ASSERT_TRUE(AskedCount(n)) << "request " << n;
    QTest::qWait(kGatherMs * 2);
    EXPECT_EQ(asked.size(), n) << "the next waits while the tray has not taken the one before";
    Docked(asked.back());
  }
  EXPECT_EQ(asked, (std::vector<unsigned>{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DockOrder,
                         testing::Values(std::vector<unsigned>{1, 2, 3, 4}, std::vector<unsigned>{4, 3, 2, 1},
                                         std::vector<unsigned>{3, 1, 4, 2}));

TEST_F(DockQueue, ATrayThatTakesNothingHoldsTheNextOnlyForTheWait) {
  Enqueue(1);
  Enqueue(2);
  ASSERT_TRUE(AskedCount(1));
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(AskedCount(2));
  EXPECT_GE(waited.elapsed(), kDockWaitMs - 50);
  EXPECT_EQ(asked, (std::vector<unsigned>{1, 2}));
}

// An icon that leaves (hidden, its tray gone) lets the next ask at once and
// never asks itself; one that starts again while asking asks once more, not twice at once.
TEST_F(DockQueue, LeavingAndStartingAgain) {
  Enqueue(1);
  Enqueue(2);
  Enqueue(3);
  ASSERT_TRUE(AskedCount(1));
  queue.Remove(&icons[3]);
  queue.Remove(&icons[1]);
  EXPECT_EQ(asked, (std::vector<unsigned>{1, 2})) << "the one asking left: the next asks without waiting";
  EXPECT_TRUE(queue.Waiting(&icons[2]));
  EXPECT_FALSE(queue.Waiting(&icons[3]));

  Enqueue(2);  // its tray came again while it asked
  EXPECT_EQ(asked.size(), 2u) << "after a gathering again";
  ASSERT_TRUE(AskedCount(3));
  EXPECT_EQ(asked.back(), 2u);
  Docked(2);
  Docked(2);
  QTest::qWait(kDockWaitMs + 100);
  EXPECT_EQ(asked, (std::vector<unsigned>{1, 2, 2})) << "the icon that left never asks";
}

// A confirmation from an icon that is not the one asking (a tray that took a
// window it was never asked for) does not let the next go early.
TEST_F(DockQueue, OnlyTheAskingIconsDockCounts) {
  Enqueue(1);
  Enqueue(2);
  ASSERT_TRUE(AskedCount(1));
  Docked(2);
  QTest::qWait(kGatherMs * 3);
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
