#include "framework/Timer.h"

#include "framework/SafeCall.h"

namespace framework {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  // Qt holds a timer back while its own handler runs, and an error box shown by
  // a tick runs inside that handler. Started anew before the handler runs, the
  // timer is a fresh one to Qt and keeps firing meanwhile; a queued hand-over
  // would do the same at the price of a second wake-up every tick.
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (!onTimer_) return;
    timer_->start();
    SafeCall(onTimer_);
  });
  Update();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::Update() {
  timer_->stop();
  if (enabled_ && interval_ > 0) timer_->start(interval_);
}

}  // namespace framework
