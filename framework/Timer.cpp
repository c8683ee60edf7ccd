#include "framework/Timer.h"

#include "framework/SafeCall.h"

namespace framework {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  // Qt holds a timer back while its own handler runs, and an error box shown by
  // a tick runs inside that handler: the tick is handed on so that the timer
  // keeps firing meanwhile, one tick waiting at a time.
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (tickPending_ || !onTimer_) return;
    tickPending_ = true;
    QMetaObject::invokeMethod(
        timer_.get(),
        [this] {
          tickPending_ = false;
          if (onTimer_) SafeCall(onTimer_);
        },
        Qt::QueuedConnection);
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
