/*
 * Dispatches each registry call to the first mount, in the order Mount was called, whose root
 * matches and whose prefix contains the path. Each provider is kept as a raw pointer, so it must
 * outlive the router. A call that matches no mount reports the key as not found, except SetValue,
 * which reports access denied.
 */
#include "platform/linux/RegistryRouter.h"

#include "platform/RegistryPath.h"

namespace platform {

void RegistryRouter::Mount(RootKey root, std::string prefix, IRegistry& provider) {
  mounts_.push_back({root, std::move(prefix), &provider});
}

IRegistry* RegistryRouter::Find(RootKey root, std::string_view path) const {
  // Earlier mounts take precedence, so a narrower prefix must be mounted before a wider one that
  // covers it.
  for (const auto& m : mounts_)
    if (m.root == root && RegistryPathIsWithin(path, m.prefix)) return m.provider;
  return nullptr;
}

long RegistryRouter::OpenKey(RootKey root, std::string_view path, bool create) {
  IRegistry* p = Find(root, path);
  return p ? p->OpenKey(root, path, create) : ERROR_FILE_NOT_FOUND;
}

long RegistryRouter::QueryValue(RootKey root, std::string_view path, std::string_view name,
                                ValueType* type, std::uint8_t* data, std::uint32_t* size) {
  IRegistry* p = Find(root, path);
  return p ? p->QueryValue(root, path, name, type, data, size) : ERROR_FILE_NOT_FOUND;
}

long RegistryRouter::SetValue(RootKey root, std::string_view path, std::string_view name,
                              ValueType type, const std::uint8_t* data, std::uint32_t size) {
  IRegistry* p = Find(root, path);
  return p ? p->SetValue(root, path, name, type, data, size) : ERROR_ACCESS_DENIED;
}

long RegistryRouter::DeleteValue(RootKey root, std::string_view path, std::string_view name) {
  IRegistry* p = Find(root, path);
  return p ? p->DeleteValue(root, path, name) : ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
