#pragma once
// The program's XEmbed icons ask the tray to take them one at a time, in the
// order they were shown, each once the tray has taken the one before (or a
// moment has passed). A tray that starts after the program hears from all of
// them at the same instant, in whatever order Qt hands the tray's arrival to
// them; trays place icons in the order the requests came, and some that get a
// second request before they are done with the first take a window twice.
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

namespace tray {

class XEmbedDockQueue {
 public:
  // Items that notice a tray at about the same instant are gathered this long,
  // so that the order holds; a tray that takes none in is waited for this long
  // before the next asks.
  static constexpr int kGatherMs = 100;
  static constexpr int kDockWaitMs = 1000;

  // Calls come in on one thread: the event loop's.
  static XEmbedDockQueue& Instance();
  XEmbedDockQueue(int gatherMs, int dockWaitMs);

  // The lower rank asks first; dock sends the request. An icon already waiting
  // or asking starts again.
  void Enqueue(const void* icon, unsigned rank, std::function<void()> dock);
  void Remove(const void* icon);
  // The tray took the icon in: the next may ask.
  void Docked(const void* icon);
  bool Waiting(const void* icon) const;

 private:
  void Next();

  struct Entry {
    const void* icon;
    unsigned rank;
    std::function<void()> dock;
  };
  std::vector<Entry> waiting_;
  const void* asking_ = nullptr;
  unsigned askingRank_ = 0;
  QTimer gather_;
  QTimer dockWait_;
  QElapsedTimer asked_;
};

}  // namespace tray
