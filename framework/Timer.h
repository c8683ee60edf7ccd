#pragma once
// The timer component: an interval of 0 stops it; a changed interval restarts
// the count.
#include <functional>
#include <memory>

#include <QTimer>

#include "framework/Component.h"

namespace framework {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }
  bool IsRunning() const { return timer_->isActive(); }

 protected:
  ~TTimer() override;

 private:
  void Update();

  std::unique_ptr<QTimer> timer_;
  std::function<void()> onTimer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace framework
