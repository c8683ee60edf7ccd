#pragma once
// The program's items go to the desktop's watcher one at a time, each once the
// watcher has answered for the one before and a host has read that one (or a
// moment has passed), in the order they were shown: hosts that take several at
// the same instant drop some (the XFCE panel), and others list them in
// whatever order their answers came.
#include <functional>
#include <vector>

#include <QTimer>

namespace tray {

class SniRegistrationQueue {
 public:
  // Calls come in on one thread: the event loop's.
  static SniRegistrationQueue& Instance();

  // A registration starts with send and ends with Done (its answer, an error
  // or its time-out). The lower rank goes first. Those waiting hear through
  // changed when the watcher starts failing.
  void Enqueue(const void* item, unsigned rank, std::function<void()> send, std::function<void()> changed);
  void Remove(const void* item);
  void Done(const void* item, bool accepted);
  // A host read the item's pictures: it has the item, the next may go.
  void Read(const void* item);

  // Whether the watcher has failed a registration since it last took one: the
  // items waiting then need not be waited for.
  bool WatcherFailing() const { return failing_; }
  void WatcherChanged() { failing_ = false; }

  // Items that notice a watcher at about the same instant are gathered this
  // long, so that the order holds.
  static constexpr int kGatherMs = 250;
  // After an item was taken: how long a host is given to read it, and how
  // long the next one waits once a host has.
  static constexpr int kSettleMs = 400;
  static constexpr int kAfterReadMs = 50;

 private:
  SniRegistrationQueue();
  void Next();

  struct Waiting {
    const void* item;
    unsigned rank;
    std::function<void()> send;
    std::function<void()> changed;
  };
  std::vector<Waiting> waiting_;
  const void* inFlight_ = nullptr;
  const void* settling_ = nullptr;  // taken, not yet read by a host
  bool failing_ = false;
  QTimer gather_;
  QTimer settle_;
};

}  // namespace tray
