/*
 * Makes XEmbed icons ask the tray to dock them one at a time, lowest rank first. Enqueue adds an
 * entry and, when no icon is asking, starts a gather wait so that icons enqueued together compete
 * by rank. Next then hands the turn to one icon and starts the dock wait; Docked, Remove or that
 * wait running out clears the turn and calls Next again.
 */
#include "tray/XEmbedDockQueue.h"

#include <algorithm>

#include "tray/TrayLog.h"

namespace tray {

XEmbedDockQueue& XEmbedDockQueue::Instance() {
  // Never destroyed: icons leave it in their destructors, which may run after
  // static objects are gone.
  static auto* queue = new XEmbedDockQueue(kGatherMs, kDockWaitMs);
  return *queue;
}

XEmbedDockQueue::XEmbedDockQueue(int gatherMs, int dockWaitMs) {
  gather_.setSingleShot(true);
  gather_.setInterval(gatherMs);
  QObject::connect(&gather_, &QTimer::timeout, [this] { Next(); });
  dockWait_.setSingleShot(true);
  dockWait_.setInterval(dockWaitMs);
  QObject::connect(&dockWait_, &QTimer::timeout, [this] {
    qCDebug(lcTray) << "the tray took no icon of rank" << askingRank_ << "within" << dockWait_.interval()
                    << "ms: the next one asks";
    asking_ = nullptr;
    Next();
  });
}

void XEmbedDockQueue::Enqueue(const void* icon, unsigned rank, std::function<void()> dock) {
  // An icon enqueued again keeps only its latest entry and rank.
  Remove(icon);
  waiting_.push_back({icon, rank, std::move(dock)});
  if (!asking_ && !gather_.isActive()) gather_.start();
}

void XEmbedDockQueue::Remove(const void* icon) {
  std::erase_if(waiting_, [icon](const Entry& e) { return e.icon == icon; });
  if (asking_ != icon) return;
  asking_ = nullptr;
  dockWait_.stop();
  Next();
}

void XEmbedDockQueue::Docked(const void* icon) {
  if (asking_ != icon) return;
  qCDebug(lcTray).nospace() << "the tray took the icon of rank " << askingRank_ << " after " << asked_.elapsed()
                            << " ms; " << waiting_.size() << " to go";
  asking_ = nullptr;
  dockWait_.stop();
  Next();
}

bool XEmbedDockQueue::Waiting(const void* icon) const {
  return asking_ == icon ||
         std::any_of(waiting_.begin(), waiting_.end(), [icon](const Entry& e) { return e.icon == icon; });
}

void XEmbedDockQueue::Next() {
  // Nothing is picked while the gather wait runs or another icon holds the turn.
  if (asking_ || gather_.isActive() || waiting_.empty()) return;
  // With ranks 3, 1 and 2 waiting, rank 1 asks first; among equal ranks the earliest entry wins.
  const auto first = std::min_element(waiting_.begin(), waiting_.end(),
                                      [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
  Entry next = std::move(*first);
  waiting_.erase(first);
  asking_ = next.icon;
  askingRank_ = next.rank;
  dockWait_.start();
  asked_.start();
  // The turn is set before dock runs, so a Docked call made from inside dock still matches.
  next.dock();
}

}  // namespace tray
