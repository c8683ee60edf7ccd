#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a call on the event loop's thread.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace lumitrax {

class EndSignals {
 public:
  explicit EndSignals(std::function<void()> onSignal);
  ~EndSignals();

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace lumitrax
