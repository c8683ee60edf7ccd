#include "framework/Registry.h"

#include <algorithm>
#include <vector>

#include "framework/Translate.h"

namespace framework {

using platform::ERROR_MORE_DATA;
using platform::ERROR_SUCCESS;
using platform::ValueType;

namespace {
std::string Quoted(const char* pattern, std::string_view name) {
  std::string text = pattern;
  text.replace(text.find("%s"), 2, name);
  return text;
}
[[noreturn]] void InvalidType(std::string_view name) {
  throw ERegistryException(Quoted(Translate("TRegistry", "Ungültiger Datentyp für '%s'").c_str(), name));
}
}  // namespace

TRegistry::TRegistry(platform::IRegistry& registry) : registry_(registry) {}

void TRegistry::SetRootKey(platform::RootKey root) {
  CloseKey();
  root_ = root;
}

std::string TRegistry::Resolve(std::string_view key) const {
  std::string_view base;
  if (!key.empty() && key.front() == '\\') {
    key.remove_prefix(1);
  } else if (open_) {
    base = path_;
  }
  std::string path;
  path.reserve(base.size() + 1 + key.size());  // one allocation at most
  path = base;
  if (!key.empty()) {
    if (!path.empty()) path += '\\';
    path += key;
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  std::string path = Resolve(key);
  if (registry_.OpenKey(root_, path, canCreate) != ERROR_SUCCESS) return false;
  open_ = true;
  path_ = std::move(path);
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  path_.clear();
}

bool TRegistry::ValueExists(std::string_view name) {
  if (!open_) return false;
  std::uint32_t size = 0;
  const long rc = registry_.QueryValue(root_, path_, name, nullptr, nullptr, &size);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

std::string TRegistry::ReadString(std::string_view name) {
  if (!open_) return {};
  ValueType type = ValueType::None;
  std::uint32_t size = 0;
  long rc = registry_.QueryValue(root_, path_, name, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return {};
  if (type != ValueType::String && type != ValueType::ExpandString) InvalidType(name);
  // Read straight into the text: a short one needs no allocation at all.
  std::string text(size, '\0');
  rc = registry_.QueryValue(root_, path_, name, &type, reinterpret_cast<std::uint8_t*>(text.data()), &size);
  if (rc != ERROR_SUCCESS)
    throw ERegistryException(Quoted(Translate("TRegistry", "Konnte Daten für '%s' nicht lesen").c_str(), name));
  text.resize(std::min<std::size_t>(size, text.size()));
  if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

int TRegistry::ReadBinaryData(std::string_view name, void* buffer, int bufSize) {
  if (!open_) return 0;
  ValueType type = ValueType::None;
  std::uint32_t size = 0;
  long rc = registry_.QueryValue(root_, path_, name, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return 0;
  const bool binary = type == ValueType::Binary || type == ValueType::None;
  if (!binary || size > static_cast<std::uint32_t>(bufSize)) InvalidType(name);
  rc = registry_.QueryValue(root_, path_, name, &type, static_cast<std::uint8_t*>(buffer), &size);
  if (rc != ERROR_SUCCESS)
    throw ERegistryException(Quoted(Translate("TRegistry", "Konnte Daten für '%s' nicht lesen").c_str(), name));
  return static_cast<int>(size);
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  std::vector<std::uint8_t> data(value.begin(), value.end());
  data.push_back(0);
  if (!open_ || registry_.SetValue(root_, path_, name, ValueType::String, data.data(),
                                   static_cast<std::uint32_t>(data.size())) != ERROR_SUCCESS)
    throw ERegistryException(Quoted(Translate("TRegistry", "Konnte Daten für '%s' nicht setzen").c_str(), name));
}

bool TRegistry::DeleteValue(std::string_view name) {
  return open_ && registry_.DeleteValue(root_, path_, name) == ERROR_SUCCESS;
}

}  // namespace framework
