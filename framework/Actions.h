#pragma once
// Actions: a caption and a handler that menu items and buttons share.
#include <functional>
#include <string>

#include "framework/Component.h"

namespace framework {

using TNotifyEvent = std::function<void()>;

class TAction : public TComponent {
 public:
  TAction(TComponent* owner, std::string caption, TNotifyEvent onExecute);
  const std::string& Caption() const { return caption_; }
  // Runs the handler; exceptions go to the caller.
  void Execute() const;

 protected:
  ~TAction() override = default;

 private:
  std::string caption_;
  TNotifyEvent onExecute_;
};

}  // namespace framework
