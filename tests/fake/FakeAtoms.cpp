#include "fake/FakeAtoms.h"

#include "platform/AsciiCase.h"

namespace platform {

FakeAtoms::FakeAtoms(std::shared_ptr<Table> table) : table_(std::move(table)) {}

FakeAtoms::~FakeAtoms() {
  std::erase_if(table_->entries, [this](const auto& item) { return item.second.owner == this; });
}

bool FakeAtoms::Exists(std::string_view name) const { return table_->entries.count(FoldAscii(name)) != 0; }

ATOM FakeAtoms::GlobalFindAtom(std::string_view name) {
  calls_.push_back("Find " + std::string(name));
  auto it = table_->entries.find(FoldAscii(name));
  return it == table_->entries.end() ? 0 : it->second.atom;
}

ATOM FakeAtoms::GlobalAddAtom(std::string_view name) {
  calls_.push_back("Add " + std::string(name));
  if (failAdds_ || name.empty() || name.size() > 255) return 0;
  auto [it, added] = table_->entries.try_emplace(FoldAscii(name));
  Entry& entry = it->second;
  if (added) {
    entry = Entry{table_->nextAtom++, this, 0};
  } else if (entry.owner != this) {
    return 0;
  }
  ++entry.references;
  return entry.atom;
}

ATOM FakeAtoms::GlobalDeleteAtom(ATOM atom) {
  calls_.push_back("Delete " + std::to_string(atom));
  for (auto it = table_->entries.begin(); it != table_->entries.end(); ++it) {
    if (it->second.atom != atom || it->second.owner != this) continue;
    if (--it->second.references == 0) table_->entries.erase(it);
    return 0;
  }
  return atom;
}

}  // namespace platform
