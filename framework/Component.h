#pragma once
// The form framework's component: owner link, owned components destroyed with
// their owner (last created first), and the state flags of the lifecycle
// designing -> reading/loading -> run time.
//
// Ownership: a component with an owner is made by owner.Make<T>(...) and lives
// until its owner dies; the kinds that are only ever owned have protected
// destructors, so nothing else deletes them. Forms are made on their own and
// keep a public destructor. A component that someone must end before its owner
// does, or one without an owner (a test's, mostly), is held by ComponentPtr<T>,
// which deletes it as an owner would.
//
// Errors: the framework raises framework::Exception (its message is what the
// user reads) and EInOutError for file failures with their code; the platform
// raises platform::Error for failures without a result code. Exceptions travel
// up to the nearest SafeCall, which wraps every entry from the event loop
// (timer, menu, tray click, form creation) and hands them to the application's
// exception display: a message box (a message just shown is not shown again),
// after which the program goes on; one out of the main form's construction is
// shown the same way and ends the start (the processor unit's start, before
// any window, writes its failure to stderr). Missing services handed to a
// component are a programming error: std::invalid_argument at its
// construction (platform::Required).
#include <memory>
#include <string>
#include <utility>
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
  // Public: a plain component serves as a root owner, and owners delete the
  // components they own through this destructor.
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  unsigned ComponentState() const { return state_; }
  bool IsDesigning() const { return (state_ & csDesigning) != 0; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // A new T owned by this component: T's constructor gets this as its owner,
  // then args.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    return new T(this, std::forward<Args>(args)...);
  }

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

// Deletes a component through TComponent, as an owner would; a component that
// has an owner leaves it on the way.
struct TComponentDeleter {
  void operator()(TComponent* component) const { delete component; }
};

template <typename T>
using ComponentPtr = std::unique_ptr<T, TComponentDeleter>;

// A new T without owner, held by the returned pointer.
template <typename T, typename... Args>
ComponentPtr<T> MakeUnowned(Args&&... args) {
  return ComponentPtr<T>(new T(nullptr, std::forward<Args>(args)...));
}

}  // namespace framework
