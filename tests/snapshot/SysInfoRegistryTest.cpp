// The identity texts from the registry and the install date.
#include "SysInfoFixture.h"

namespace {

using platform::ValueType;

TEST_F(SysInfoTest, RegisteredOwnerAndOrganisation) {
  auto info = Make();
  EXPECT_EQ(info->RegOrganisation(), "Acme");
  EXPECT_EQ(info->RegOwner(), "Ada Lovelace");
}

TEST_F(SysInfoTest, AbsentIdentityValuesAreUnknownButEmptyOnesStayEmpty) {
  platform::FakeRegistry fresh;
  fresh.AddKey(kMachine, kWindowsKey);
  fresh.SetString(kMachine, kCurrentVersionKey, "RegisteredOwner", "");
  services.registry = &fresh;
  auto info = Make();
  EXPECT_EQ(info->RegOrganisation(), "unknown");
  EXPECT_EQ(info->RegOwner(), "");
}

TEST_F(SysInfoTest, MissingKeysGiveUnknownAndNoDateAndTheRefreshGoesOn) {
  platform::FakeRegistry empty;
  services.registry = &empty;
  auto info = Make();
  EXPECT_EQ(info->RegOrganisation(), "unknown");
  EXPECT_EQ(info->RegOwner(), "unknown");
  EXPECT_EQ(info->WinInstallDate(), "");
  EXPECT_EQ(info->MemTotal(), "32768 KB");
  EXPECT_EQ(info->FreeUserRes(), "60 %");
}

TEST_F(SysInfoTest, ValuesAreReadFromTheCurrentVersionKeyOnly) {
  platform::FakeRegistry misplaced;
  misplaced.SetString(kMachine, kWindowsKey, "RegisteredOwner", "wrong place");
  misplaced.SetRaw(kMachine, kWindowsKey, "FirstInstallDateTime", ValueType::Binary, {0x2A, 0x4B, 0x3A, 0x25});
  services.registry = &misplaced;
  auto info = Make();
  EXPECT_EQ(info->RegOwner(), "unknown");
  EXPECT_EQ(info->WinInstallDate(), "");
}

TEST_F(SysInfoTest, IdentityValueOfWrongTypeEndsTheRefresh) {
  struct Case {
    const char* value;
    const char* organisation;  // expected after the failed refresh
  };
  const Case cases[] = {{"RegisteredOrganization", "Acme"}, {"RegisteredOwner", "New Org"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOrganization", "Acme");
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOwner", "Ada Lovelace");
    SetInstallBytes({0x2A, 0x4B, 0x3A, 0x25});
    system.memory.TotalPhys = 33554432;
    auto info = Make();
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOrganization", "New Org");
    registry.SetRaw(kMachine, kCurrentVersionKey, c.value, ValueType::DWord, {1, 0, 0, 0});
    SetInstallBytes({0x00, 0x00, 0x3A, 0x25});
    system.memory.TotalPhys = 1024;

    EXPECT_THROW(info->Refresh(), framework::Exception);
    EXPECT_EQ(info->RegOrganisation(), c.organisation);
    EXPECT_EQ(info->RegOwner(), "Ada Lovelace");
    EXPECT_EQ(info->WinInstallDate(), "26.09.1998 09:25:20");
    EXPECT_EQ(info->MemTotal(), "32768 KB");
  }
}

TEST_F(SysInfoTest, InstallDateText) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    QString shortDate;
    const char* text;
  };
  const Case cases[] = {
      {{0x2A, 0x4B, 0x3A, 0x25}, "dd.MM.yyyy", "26.09.1998 09:25:20"},
      {{0x00, 0x00, 0x3A, 0x25}, "dd.MM.yyyy", "26.09.1998"},       // midnight: date alone
      {{0x01, 0x00, 0x3A, 0x25}, "dd.MM.yyyy", "26.09.1998 00:00:02"},
      {{0x2A, 0x4B, 0x3A, 0x25}, "yyyy-MM-dd", "1998-09-26 09:25:20"},
      {{0x2A, 0x4B}, "dd.MM.yyyy", ""},                             // the date half stays zero
      {{0x2A, 0x4B, 0x3A}, "dd.MM.yyyy", "26.01.1980 09:25:20"},    // the missing byte stays zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    framework::FormatSettings().ShortDateFormat = c.shortDate;
    SetInstallBytes(c.bytes);
    auto info = Make();
    EXPECT_EQ(info->WinInstallDate(), c.text);
  }
}

TEST_F(SysInfoTest, AbsentOrInvalidInstallDateIsEmptyAndTheRefreshGoesOn) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  const Case cases[] = {
      {"absent", std::nullopt},
      {"all zero", std::vector<std::uint8_t>{0, 0, 0, 0}},
      {"month 13", std::vector<std::uint8_t>{0x00, 0x00, 0xBA, 0x25}},
      {"31 April", std::vector<std::uint8_t>{0x00, 0x00, 0x9F, 0x24}},
      {"hour 24", std::vector<std::uint8_t>{0x00, 0xC0, 0x3A, 0x25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeRegistry fresh;
    fresh.AddKey(kMachine, kCurrentVersionKey);
    if (c.bytes) fresh.SetRaw(kMachine, kCurrentVersionKey, "FirstInstallDateTime", ValueType::Binary, *c.bytes);
    services.registry = &fresh;
    auto info = Make();
    EXPECT_EQ(info->WinInstallDate(), "");
    EXPECT_EQ(info->SwapFileUsage(), "67 %");
    EXPECT_EQ(info->FreeUserRes(), "60 %");
  }
}

TEST_F(SysInfoTest, InstallDateOfWrongTypeOrSizeEndsTheRefresh) {
  struct Case {
    const char* name;
    ValueType type;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"text", ValueType::String, {'1', '9', '9', 0}},
      {"number", ValueType::DWord, {0x2A, 0x4B, 0x3A, 0x25}},
      {"five bytes", ValueType::Binary, {0x2A, 0x4B, 0x3A, 0x25, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetInstallBytes({0x00, 0x00, 0x3A, 0x25});
    system.processorType = 586;
    auto info = Make();
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOwner", "Grace Hopper");
    SetInstallBytes(c.bytes, c.type);
    system.processorType = 486;

    EXPECT_THROW(info->Refresh(), framework::Exception);
    EXPECT_EQ(info->RegOwner(), "Grace Hopper");
    EXPECT_EQ(info->WinInstallDate(), "26.09.1998");
    EXPECT_EQ(info->CPUType(), "Intel Pentium");
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOwner", "Ada Lovelace");
  }
}

}  // namespace
