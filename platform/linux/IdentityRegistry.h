#pragma once
// Registry provider for the identity of the installation under
// HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows" and its "CurrentVersion"
// key: RegisteredOwner (the user's full name, else the login name; absent
// when neither is known) and
// FirstInstallDateTime (a DOS date and time, little-endian, date in the upper
// half). RegisteredOrganization does not exist, nor does any other key.
// Nothing can be written.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

class IdentityRegistry final : public IRegistry {
 public:
  struct Identity {
    std::string registeredOwner;
    std::optional<std::uint32_t> firstInstallDateTime;
  };

  // The identity of this system, taken once: it does not change while running.
  IdentityRegistry();
  explicit IdentityRegistry(const Identity& identity);

  // The owner from the password database; the install time is the birth time
  // of the root directory, which mkfs creates when the system is installed.
  static Identity SystemIdentity();

  long OpenKey(RootKey root, std::string_view path, bool create) override;
  long QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                  std::uint8_t* data, std::uint32_t* size) override;
  long SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                const std::uint8_t* data, std::uint32_t size) override;
  long DeleteValue(RootKey root, std::string_view path, std::string_view name) override;

 private:
  std::optional<std::vector<std::uint8_t>> owner_;  // with its terminating zero
  std::optional<std::vector<std::uint8_t>> installDate_;
};

// DOS date and time (date in the upper 16 bits) of a local calendar time;
// empty outside the years 1980 to 2107 that it can hold.
std::optional<std::uint32_t> DosDateTimeFromCalendar(const std::tm& local);

}  // namespace platform
