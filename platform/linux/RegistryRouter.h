#pragma once
// The Linux registry: each key area the system's code uses is answered by its
// own provider (identity values, autostart folders, performance data).
// Everything else does not exist.
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

class RegistryRouter final : public IRegistry {
 public:
  // provider answers for prefix and every key below it; it is given full paths.
  void Mount(RootKey root, std::string prefix, IRegistry& provider);

  long OpenKey(RootKey root, std::string_view path, bool create) override;
  long QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                  std::uint8_t* data, std::uint32_t* size) override;
  long SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                const std::uint8_t* data, std::uint32_t size) override;
  long DeleteValue(RootKey root, std::string_view path, std::string_view name) override;

 private:
  struct Mount_ {
    RootKey root;
    std::string prefix;
    IRegistry* provider;
  };
  IRegistry* Find(RootKey root, std::string_view path) const;
  std::vector<Mount_> mounts_;
};

}  // namespace platform
