// The identity values of the Linux registry.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "framework/Registry.h"
#include "platform/linux/IdentityRegistry.h"
#include "platform/linux/RegistryRouter.h"
#include "platform/linux/UserAccount.h"

namespace {

using platform::ERROR_ACCESS_DENIED;
using platform::ERROR_FILE_NOT_FOUND;
using platform::ERROR_MORE_DATA;
using platform::ERROR_SUCCESS;
using platform::IdentityRegistry;
using platform::RootKey;
using platform::ValueType;

// The only key in these tests that holds values. Some cases below spell it in other letter cases.
constexpr const char* kCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Key names are matched without regard to case. Subkeys, siblings, the parent and the same path
// under CurrentUser are all not found.
TEST(IdentityRegistry, OnlyTheTwoKeysExist) {
  IdentityRegistry registry(IdentityRegistry::Identity{"Ada", std::nullopt});
  struct Case {
    RootKey root;
    const char* path;
    long result;
  };
  const Case cases[] = {
      {RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows", ERROR_SUCCESS},
      {RootKey::LocalMachine, "software\\microsoft\\windows\\currentversion", ERROR_SUCCESS},
      {RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", ERROR_FILE_NOT_FOUND},
      {RootKey::LocalMachine, "SOFTWARE\\Microsoft\\WindowsX", ERROR_FILE_NOT_FOUND},
      {RootKey::LocalMachine, "SOFTWARE\\Microsoft", ERROR_FILE_NOT_FOUND},
      {RootKey::CurrentUser, kCurrentVersion, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(registry.OpenKey(c.root, c.path, false), c.result);
  }
  // With the last argument true, an existing key still opens, while a key that does not exist
  // gives ERROR_ACCESS_DENIED instead of ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(registry.OpenKey(RootKey::LocalMachine, kCurrentVersion, true), ERROR_SUCCESS);
  EXPECT_EQ(registry.OpenKey(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\New", true), ERROR_ACCESS_DENIED);
}

TEST(IdentityRegistry, ValuesThroughTheRegistryClass) {
  IdentityRegistry identity(IdentityRegistry::Identity{"Ada Lovelace", 0x253A4B2A});
  platform::RegistryRouter router;
  // The identity provider answers for the Windows key under LocalMachine. TRegistry reaches it
  // only through the router.
  router.Mount(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows", identity);
  framework::TRegistry registry(router);
  registry.SetRootKey(RootKey::LocalMachine);
  // The leading backslash opens from the root key; "CurrentVersion" is then opened relative to the
  // key already open.
  ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows", false));
  ASSERT_TRUE(registry.OpenKey("CurrentVersion", false));
  EXPECT_EQ(registry.ReadString("RegisteredOwner"), "Ada Lovelace");
  EXPECT_EQ(registry.ReadString("registeredowner"), "Ada Lovelace");
  EXPECT_FALSE(registry.ValueExists("RegisteredOrganization"));
  std::uint8_t bytes[4] = {};
  EXPECT_EQ(registry.ReadBinaryData("FirstInstallDateTime", bytes, 4), 4);
  // The install time is returned low byte first: 0x253A4B2A comes back as 2A 4B 3A 25.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x2A, 0x4B, 0x3A, 0x25}));
  // The value is binary, so reading it as a string throws. Writes throw as well, and DeleteValue
  // just returns false, leaving the owner unchanged.
  EXPECT_THROW(registry.ReadString("FirstInstallDateTime"), framework::Exception);
  EXPECT_THROW(registry.WriteString("RegisteredOwner", "Mallory"), framework::Exception);
  EXPECT_FALSE(registry.DeleteValue("RegisteredOwner"));
  EXPECT_EQ(registry.ReadString("RegisteredOwner"), "Ada Lovelace");
}

// QueryValue is called here directly, without a router, with the full key path on each call.
TEST(IdentityRegistry, QueryFollowsRegQueryValueEx) {
  IdentityRegistry registry(IdentityRegistry::Identity{"Ada", std::nullopt});
  ValueType type = ValueType::None;
  std::uint32_t size = 0;
  EXPECT_EQ(registry.QueryValue(RootKey::LocalMachine, kCurrentVersion, "RegisteredOwner", &type, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, ValueType::String);
  // "Ada" has three characters, plus one terminating zero, giving 4.
  EXPECT_EQ(size, 4u);  // with the terminating zero
  std::uint8_t small[2] = {};
  size = sizeof small;
  // A 2-byte buffer is too small for 4 bytes: the call reports ERROR_MORE_DATA and sets size to
  // the 4 bytes needed.
  EXPECT_EQ(registry.QueryValue(RootKey::LocalMachine, kCurrentVersion, "RegisteredOwner", nullptr, small, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  // No install time was given to this identity, so the value is absent rather than empty.
  EXPECT_EQ(registry.QueryValue(RootKey::LocalMachine, kCurrentVersion, "FirstInstallDateTime", nullptr, nullptr,
                                &size),
            ERROR_FILE_NOT_FOUND);
  // The owner is only under CurrentVersion, not on its parent key.
  EXPECT_EQ(registry.QueryValue(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows", "RegisteredOwner", nullptr,
                                nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  const std::uint8_t data[] = {'x', 0};
  // Every change is refused with ERROR_ACCESS_DENIED, including writing a value that does not
  // exist yet.
  EXPECT_EQ(registry.SetValue(RootKey::LocalMachine, kCurrentVersion, "RegisteredOrganization", ValueType::String,
                              data, 2),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(registry.DeleteValue(RootKey::LocalMachine, kCurrentVersion, "RegisteredOwner"), ERROR_ACCESS_DENIED);
}

// An empty owner is treated like no owner, and the organisation is absent here as well.
TEST(IdentityRegistry, UnknownOwnerAndInstallTimeAreAbsent) {
  IdentityRegistry registry(IdentityRegistry::Identity{"", std::nullopt});
  std::uint32_t size = 0;
  for (const char* name : {"RegisteredOwner", "FirstInstallDateTime", "RegisteredOrganization"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(registry.QueryValue(RootKey::LocalMachine, kCurrentVersion, name, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
  }
}

// The owner is the full name taken from the GECOS field. When that is empty, the login name is
// used instead.
TEST(IdentityRegistry, SystemOwnerIsTheFullNameElseTheLoginName) {
  const passwd* entry = ::getpwuid(::geteuid());
  if (!entry) GTEST_SKIP() << "the user is not in the password database";
  // pw_gecos can be null, so an empty string is passed in that case.
  const std::string fullName(platform::FullNameFromGecos(entry->pw_gecos ? entry->pw_gecos : ""));
  EXPECT_EQ(IdentityRegistry::SystemIdentity().registeredOwner, fullName.empty() ? entry->pw_name : fullName);
}

}  // namespace
