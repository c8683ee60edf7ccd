#include "framework/Actions.h"

namespace framework {

TAction::TAction(TComponent* owner, std::string caption, TNotifyEvent onExecute)
    : TComponent(owner), caption_(std::move(caption)), onExecute_(std::move(onExecute)) {}

void TAction::Execute() const {
  if (onExecute_) onExecute_();
}

}  // namespace framework
