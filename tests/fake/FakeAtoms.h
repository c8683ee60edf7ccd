#pragma once
// In-memory global atoms for tests. Each FakeAtoms stands for one process; two
// of them over the same Table model two instances of the program. As with the
// lock files of the Linux backend, an atom belongs to the process that added it:
// another process finds it but cannot add or delete it, and it goes when its
// process ends (the FakeAtoms is destroyed).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Atoms.h"

namespace platform {

class FakeAtoms final : public IAtomTable {
 public:
  struct Entry {
    ATOM atom = 0;
    const FakeAtoms* owner = nullptr;
    unsigned references = 0;
  };
  struct Table {
    std::map<std::string, Entry> entries;  // by folded name
    ATOM nextAtom = 0xC000;
  };

  explicit FakeAtoms(std::shared_ptr<Table> table = std::make_shared<Table>());
  ~FakeAtoms() override;
  FakeAtoms(const FakeAtoms&) = delete;
  FakeAtoms& operator=(const FakeAtoms&) = delete;

  const std::shared_ptr<Table>& SharedTable() const { return table_; }
  bool Exists(std::string_view name) const;
  // GlobalAddAtom fails (returns 0) while set.
  void FailAdds(bool fail) { failAdds_ = fail; }

  // One line per call: "Find <name>", "Add <name>", "Delete <atom>" (decimal).
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  ATOM GlobalFindAtom(std::string_view name) override;
  ATOM GlobalAddAtom(std::string_view name) override;
  ATOM GlobalDeleteAtom(ATOM atom) override;

 private:
  std::shared_ptr<Table> table_;
  bool failAdds_ = false;
  std::vector<std::string> calls_;
};

}  // namespace platform
