#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a call on the event loop's thread. A
// program still running ten seconds after the first one ends as by default.
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace lumitrax {

class EndSignals {
 public:
  // Takes the signals at once, before anything can show a window or a box; a
  // signal that comes from then on is kept until Deliver. One per process.
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Calls onSignal on the event loop's thread once a signal came (also one
  // that came before). Needs the application object.
  void Deliver(std::function<void()> onSignal);

 private:
  void Drain();

  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> poll_;
};

}  // namespace lumitrax
