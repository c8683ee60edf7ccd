/*
 * Serves a read-only registry holding only the Windows and CurrentVersion keys under LocalMachine.
 * RegisteredOwner comes from the current account's full name, or its login name when that is
 * empty, and FirstInstallDateTime from the root file system's birth time as a DOS date and time.
 * The default constructor gathers these through SystemIdentity, and the other constructor encodes
 * them once into byte values. Every write and delete is refused.
 */
#include "platform/linux/IdentityRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/RegistryKeys.h"
#include "platform/RegistryPath.h"
#include "platform/RegistryValue.h"
#include "platform/linux/UserAccount.h"

namespace platform {

namespace {

bool IsWindowsKey(RootKey root, std::string_view path) {
  return root == RootKey::LocalMachine && SameRegistryName(path, kWindowsKey);
}

bool IsCurrentVersionKey(RootKey root, std::string_view path) {
  return root == RootKey::LocalMachine && SameRegistryName(path, kCurrentVersionKey);
}

std::optional<std::time_t> RootBirthTime() {
  struct statx info {};
  // The call can succeed while the file system reports no birth time, so the mask is checked as
  // well.
  if (::statx(AT_FDCWD, "/", 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME)) return std::nullopt;
  return static_cast<std::time_t>(info.stx_btime.tv_sec);
}

}  // namespace

std::optional<std::uint32_t> DosDateTimeFromCalendar(const std::tm& local) {
  const int year = local.tm_year + 1900;
  // The year is stored as an offset from 1980 in seven bits, so only 1980 to 2107 fit.
  if (year < 1980 || year > 2107) return std::nullopt;
  // The date goes in the high 16 bits (year offset from bit 9, month from bit 5, day from bit 0)
  // and the time in the low 16 bits (hour from bit 11, minute from bit 5, seconds halved, so 47
  // becomes 23).
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

IdentityRegistry::Identity IdentityRegistry::SystemIdentity() {
  Identity identity;
  const UserAccount account = CurrentUserAccount();
  identity.registeredOwner = account.fullName.empty() ? account.loginName : account.fullName;
  if (const auto birth = RootBirthTime()) {
    std::tm local{};
    // When localtime_r fails, the install date stays unset and the value is then not found.
    if (::localtime_r(&*birth, &local)) identity.firstInstallDateTime = DosDateTimeFromCalendar(local);
  }
  return identity;
}

IdentityRegistry::IdentityRegistry() : IdentityRegistry(SystemIdentity()) {}

IdentityRegistry::IdentityRegistry(const Identity& identity) {
  if (!identity.registeredOwner.empty()) {
    // The bytes are kept with a terminating zero, as a REG_SZ value carries it.
    owner_.emplace(identity.registeredOwner.begin(), identity.registeredOwner.end());
    owner_->push_back(0);
  }
  if (const auto stamp = identity.firstInstallDateTime) {
    installDate_.emplace();
    // Low byte first: a stamp 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) installDate_->push_back(static_cast<std::uint8_t>(*stamp >> shift));
  }
}

long IdentityRegistry::OpenKey(RootKey root, std::string_view path, bool create) {
  // Both keys can be opened, but only CurrentVersion holds values.
  if (IsWindowsKey(root, path) || IsCurrentVersionKey(root, path)) return ERROR_SUCCESS;
  return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

long IdentityRegistry::QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                                  std::uint8_t* data, std::uint32_t* size) {
  if (!IsCurrentVersionKey(root, path)) return ERROR_FILE_NOT_FOUND;
  if (SameRegistryName(name, "RegisteredOwner") && owner_)
    return CopyValueOut(ValueType::String, *owner_, type, data, size);
  if (SameRegistryName(name, "FirstInstallDateTime") && installDate_)
    return CopyValueOut(ValueType::Binary, *installDate_, type, data, size);
  return ERROR_FILE_NOT_FOUND;
}

long IdentityRegistry::SetValue(RootKey, std::string_view, std::string_view, ValueType, const std::uint8_t*,
                                std::uint32_t) {
  return ERROR_ACCESS_DENIED;
}

long IdentityRegistry::DeleteValue(RootKey, std::string_view, std::string_view) { return ERROR_ACCESS_DENIED; }

}  // namespace platform
