#include "fake/FakeRegistry.h"

#include "platform/RegistryPath.h"
#include "platform/RegistryValue.h"

namespace platform {

const char* RootKeyName(RootKey root) {
  switch (root) {
    case RootKey::CurrentUser: return "HKCU";
    case RootKey::LocalMachine: return "HKLM";
    case RootKey::PerformanceData: return "HKPD";
    case RootKey::DynData: return "HKDD";
  }
  return "?";
}

FakeRegistry::KeyId FakeRegistry::Key(RootKey root, std::string_view path) {
  return {root, FoldRegistryName(path)};
}

void FakeRegistry::Log(const char* op, RootKey root, std::string_view path, std::string_view name) {
  std::string line = op;
  line += ' ';
  line += RootKeyName(root);
  line += ' ';
  line += path;
  if (!name.empty()) {
    line += ' ';
    line += name;
  }
  calls_.push_back(std::move(line));
}

void FakeRegistry::AddKey(RootKey root, std::string_view path) { keys_[Key(root, path)]; }

void FakeRegistry::SetString(RootKey root, std::string_view path, std::string_view name,
                             std::string_view text, ValueType type) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  SetRaw(root, path, name, type, std::move(data));
}

void FakeRegistry::SetRaw(RootKey root, std::string_view path, std::string_view name, ValueType type,
                          std::vector<std::uint8_t> data) {
  keys_[Key(root, path)][FoldRegistryName(name)] = Value{type, std::move(data)};
}

std::optional<FakeRegistry::Value> FakeRegistry::Get(RootKey root, std::string_view path,
                                                     std::string_view name) const {
  auto k = keys_.find(Key(root, path));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(FoldRegistryName(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

std::optional<std::string> FakeRegistry::GetString(RootKey root, std::string_view path,
                                                   std::string_view name) const {
  auto v = Get(root, path, name);
  if (!v) return std::nullopt;
  std::string text(v->data.begin(), v->data.end());
  if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

bool FakeRegistry::HasKey(RootKey root, std::string_view path) const {
  return keys_.count(Key(root, path)) != 0 || handlers_.count(Key(root, path)) != 0;
}

void FakeRegistry::DenyWrites(RootKey root, std::string_view path) { denied_.insert(Key(root, path)); }

void FakeRegistry::OnQuery(RootKey root, std::string_view path, QueryHandler handler) {
  handlers_[Key(root, path)] = std::move(handler);
}

long FakeRegistry::OpenKey(RootKey root, std::string_view path, bool create) {
  Log("Open", root, path, {});
  if (HasKey(root, path)) return ERROR_SUCCESS;
  if (!create) return ERROR_FILE_NOT_FOUND;
  if (denied_.count(Key(root, path))) return ERROR_ACCESS_DENIED;
  AddKey(root, path);
  return ERROR_SUCCESS;
}

long FakeRegistry::QueryValue(RootKey root, std::string_view path, std::string_view name,
                              ValueType* type, std::uint8_t* data, std::uint32_t* size) {
  Log("Query", root, path, name);
  if (auto h = handlers_.find(Key(root, path)); h != handlers_.end()) return h->second(name, type, data, size);
  auto v = Get(root, path, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyValueOut(v->type, v->data, type, data, size);
}

long FakeRegistry::SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                            const std::uint8_t* data, std::uint32_t size) {
  Log("Set", root, path, name);
  if (denied_.count(Key(root, path))) return ERROR_ACCESS_DENIED;
  if (!HasKey(root, path)) return ERROR_FILE_NOT_FOUND;
  SetRaw(root, path, name, type, std::vector<std::uint8_t>(data, data + size));
  return ERROR_SUCCESS;
}

long FakeRegistry::DeleteValue(RootKey root, std::string_view path, std::string_view name) {
  Log("Delete", root, path, name);
  if (denied_.count(Key(root, path))) return ERROR_ACCESS_DENIED;
  auto k = keys_.find(Key(root, path));
  if (k == keys_.end()) return ERROR_FILE_NOT_FOUND;
  return k->second.erase(FoldRegistryName(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
