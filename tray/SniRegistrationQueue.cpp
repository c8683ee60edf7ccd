/*
 * Serialises the registrations of several items so that only one reaches the watcher at a time. An
 * item waits in waiting_ until no registration is in flight, none is settling and the gathering
 * timer is idle; Next then sends the one with the lowest rank. Done ends a registration in flight,
 * and an accepted one then settles until its settle timer runs out, a time that Read shortens once
 * a host has read the item. Remove may come at any stage and lets the next item go at once.
 */
#include "tray/SniRegistrationQueue.h"

#include <algorithm>

namespace tray {

SniRegistrationQueue& SniRegistrationQueue::Instance() {
  // Never destroyed: items leave it in their destructors, which may run after
  // static objects are gone.
  static auto* queue = new SniRegistrationQueue();
  return *queue;
}

SniRegistrationQueue::SniRegistrationQueue() {
  // Started only by the first item to arrive while idle, so items that show up within kGatherMs of
  // it are all waiting before Next chooses by rank.
  gather_.setSingleShot(true);
  gather_.setInterval(kGatherMs);
  QObject::connect(&gather_, &QTimer::timeout, [this] { Next(); });
  settle_.setSingleShot(true);
  QObject::connect(&settle_, &QTimer::timeout, [this] {
    settling_ = nullptr;
    Next();
  });
}

void SniRegistrationQueue::Enqueue(const void* item, unsigned rank, std::function<void()> send,
                                   std::function<void()> changed) {
  // Removing first keeps one entry per item: enqueuing again replaces the old callbacks, and an
  // item that was in flight or settling frees the queue.
  Remove(item);
  waiting_.push_back({item, rank, std::move(send), std::move(changed)});
  if (!inFlight_ && !settling_ && !gather_.isActive()) gather_.start();
}

void SniRegistrationQueue::Remove(const void* item) {
  std::erase_if(waiting_, [item](const Waiting& w) { return w.item == item; });
  if (settling_ != item && inFlight_ != item) return;
  if (settling_ == item) {
    settling_ = nullptr;
    settle_.stop();
  }
  if (inFlight_ == item) inFlight_ = nullptr;
  Next();
}

void SniRegistrationQueue::Done(const void* item, bool accepted) {
  if (inFlight_ != item) return;
  // Only the change from working to failing notifies; further refusals in a row stay silent.
  const bool startsFailing = !accepted && !failing_;
  failing_ = !accepted;
  inFlight_ = nullptr;
  if (accepted) {
    settling_ = item;
    settle_.start(kSettleMs);
  }
  if (startsFailing) {
    // A copy, because a changed callback may enqueue or remove items and so change waiting_ while
    // it is walked.
    const std::vector<Waiting> told = waiting_;
    for (const Waiting& waiting : told) waiting.changed();
  }
  Next();
}

void SniRegistrationQueue::Read(const void* item) {
  // Only shortens the wait: with 300 ms of the 400 left the timer restarts at 50, and with 30 left
  // it is not touched.
  if (settling_ == item && settle_.remainingTime() > kAfterReadMs) settle_.start(kAfterReadMs);
}

void SniRegistrationQueue::Next() {
  if (inFlight_ || settling_ || gather_.isActive() || waiting_.empty()) return;
  // Ties keep their order of arrival, since min_element returns the first of equal ranks.
  const auto first = std::min_element(waiting_.begin(), waiting_.end(),
                                      [](const Waiting& a, const Waiting& b) { return a.rank < b.rank; });
  Waiting next = std::move(*first);
  waiting_.erase(first);
  inFlight_ = next.item;
  // Called last, after the entry has left waiting_, so a send that calls back into the queue sees
  // a consistent state.
  next.send();
}

}  // namespace tray
