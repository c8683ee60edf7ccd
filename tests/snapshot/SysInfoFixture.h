#pragma once
// A TSysInfo over fake services with a plain, valid machine; tests change the
// figures they are about.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/Exception.h"
#include "framework/FormatSettings.h"
#include "measure/sysinfo.h"
#include "platform/Error.h"
#include "fake/FakeRegistry.h"
#include "fake/FakeSystem.h"
#include "fake/FakeThunk16.h"

inline constexpr std::string_view kWindowsKey = "SOFTWARE\\Microsoft\\Windows";
inline constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline constexpr auto kMachine = platform::RootKey::LocalMachine;

class SysInfoTest : public ::testing::Test {
 protected:
  SysInfoTest() : savedFormats_(framework::FormatSettings()) {
    framework::FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
    registry.AddKey(kMachine, kWindowsKey);
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOrganization", "Acme");
    registry.SetString(kMachine, kCurrentVersionKey, "RegisteredOwner", "Ada Lovelace");
    SetInstallBytes({0x2A, 0x4B, 0x3A, 0x25});
    system.memory = {33554432, 12582912, 104857600, 35336192};
    services.system = &system;
    services.thunk16 = &thunk;
    services.registry = &registry;
  }
  ~SysInfoTest() override { framework::FormatSettings() = savedFormats_; }

  void SetInstallBytes(std::vector<std::uint8_t> bytes, platform::ValueType type = platform::ValueType::Binary) {
    registry.SetRaw(kMachine, kCurrentVersionKey, "FirstInstallDateTime", type, std::move(bytes));
  }

  framework::ComponentPtr<measure::TSysInfo> Make() { return framework::MakeUnowned<measure::TSysInfo>(services); }

  platform::FakeSystem system;
  platform::FakeThunk16 thunk;
  platform::FakeRegistry registry;
  platform::Services services;

 private:
  framework::TFormatSettings savedFormats_;
};

// Runs fn and expects it to raise the general exception with message.
inline void ExpectRaises(const std::function<void()>& fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  } catch (const framework::Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
}
