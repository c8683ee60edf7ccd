#pragma once
// The form framework's component: owner link, owned components destroyed with
// their owner (last created first), and the state flags of the lifecycle
// designing -> reading/loading -> run time.
#include <memory>
#include <string>
#include <vector>

namespace framework {

enum ComponentStateFlag : unsigned {
  csDesigning = 1u << 0,
  csReading = 1u << 1,
  csLoading = 1u << 2,
  csDestroying = 1u << 3,
};

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  unsigned ComponentState() const { return state_; }
  bool IsDesigning() const { return (state_ & csDesigning) != 0; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Puts the component into design mode (used by tests and by a form designer).
  void SetDesigning(bool designing);

  // The stored form's loading: BeginLoading before its stored values are
  // applied; EndLoading afterwards clears reading and notifies Loaded.
  void BeginLoading();
  void EndLoading();

 protected:
  // End-of-loading notification; the base clears csLoading.
  virtual void Loaded();

 private:
  TComponent* owner_;
  unsigned state_ = 0;
  std::string name_;
  std::vector<TComponent*> owned_;  // raw: each owned component deletes itself from here
};

}  // namespace framework
