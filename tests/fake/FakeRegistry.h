#pragma once
// An in-memory registry for tests: keys, typed values, refused writes, answers
// computed by the test (performance data, kernel statistics) and a call log.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

class FakeRegistry final : public IRegistry {
 public:
  using QueryHandler = std::function<long(std::string_view name, ValueType* type, std::uint8_t* data,
                                          std::uint32_t* size)>;
  struct Value {
    ValueType type = ValueType::None;
    std::vector<std::uint8_t> data;
  };

  void AddKey(RootKey root, std::string_view path);
  void SetString(RootKey root, std::string_view path, std::string_view name, std::string_view text,
                 ValueType type = ValueType::String);
  void SetRaw(RootKey root, std::string_view path, std::string_view name, ValueType type,
              std::vector<std::uint8_t> data);
  std::optional<Value> Get(RootKey root, std::string_view path, std::string_view name) const;
  // The text of a string value without its terminating zero.
  std::optional<std::string> GetString(RootKey root, std::string_view path, std::string_view name) const;
  bool HasKey(RootKey root, std::string_view path) const;

  // Writes and deletes under this key fail with ERROR_ACCESS_DENIED.
  void DenyWrites(RootKey root, std::string_view path);
  // Queries of values under this key are answered by handler (the key exists).
  void OnQuery(RootKey root, std::string_view path, QueryHandler handler);

  // One line per call: "Open|Query|Set|Delete <root> <path> <name>".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  long OpenKey(RootKey root, std::string_view path, bool create) override;
  long QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                  std::uint8_t* data, std::uint32_t* size) override;
  long SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                const std::uint8_t* data, std::uint32_t size) override;
  long DeleteValue(RootKey root, std::string_view path, std::string_view name) override;

 private:
  using KeyId = std::pair<RootKey, std::string>;  // folded path
  static KeyId Key(RootKey root, std::string_view path);
  void Log(const char* op, RootKey root, std::string_view path, std::string_view name);

  std::map<KeyId, std::map<std::string, Value>> keys_;  // folded value names
  std::set<KeyId> denied_;
  std::map<KeyId, QueryHandler> handlers_;
  std::vector<std::string> calls_;
};

const char* RootKeyName(RootKey root);

}  // namespace platform
