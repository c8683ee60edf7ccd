#pragma once
// The form framework's registry class over the platform registry: a root, an
// open key (a path relative to the open key unless it starts with "\"), typed
// reads and writes that raise the framework's registry errors.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Exception.h"
#include "platform/Registry.h"

namespace framework {

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  explicit TRegistry(platform::IRegistry& registry);

  platform::RootKey RootKey() const { return root_; }
  void SetRootKey(platform::RootKey root);

  // false when the key does not exist (and canCreate is false) or cannot be made.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey();

  bool ValueExists(std::string_view name);
  // Empty when the value is absent; raises for a value that is not a text.
  std::string ReadString(std::string_view name);
  // Copies up to bufSize bytes; 0 and the buffer untouched when the value is
  // absent; raises for a text or number value, or one longer than bufSize.
  int ReadBinaryData(std::string_view name, void* buffer, int bufSize);
  // Raises "Konnte Daten für '<name>' nicht setzen" when the write is refused.
  void WriteString(std::string_view name, std::string_view value);
  bool DeleteValue(std::string_view name);

 private:
  std::string Resolve(std::string_view key) const;

  platform::IRegistry& registry_;
  platform::RootKey root_ = platform::RootKey::CurrentUser;
  bool open_ = false;
  std::string path_;
};

}  // namespace framework
