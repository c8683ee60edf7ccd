#include "framework/Component.h"

#include <algorithm>

namespace framework {

// A component made by a component in design mode is designed too.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) {
    state_ = owner_->state_ & csDesigning;
    owner_->owned_.push_back(this);
  }
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  while (!owned_.empty()) delete owned_.back();  // each removes itself below
  if (owner_) {
    auto& siblings = owner_->owned_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::SetDesigning(bool designing) {
  state_ = designing ? (state_ | csDesigning) : (state_ & ~csDesigning);
}

void TComponent::BeginLoading() { state_ |= csReading | csLoading; }

void TComponent::EndLoading() {
  state_ &= ~csReading;
  Loaded();
}

void TComponent::Loaded() { state_ &= ~csLoading; }

}  // namespace framework
