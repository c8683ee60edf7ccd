#pragma once
// The probe started on a chosen platform over a FakeSystem and FakeRegistry,
// stopped after each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PerfDataReplies.h"
#include "framework/Exception.h"
#include "measure/untCPU.h"
#include "platform/Services.h"
#include "fake/FakeRegistry.h"
#include "fake/FakeSystem.h"

namespace cputest {

class CpuProbeTest : public ::testing::Test {
 protected:
  void Start(std::uint32_t platformId) {
    system.version = platform::OsVersionInfo{5, 1, 2600, platformId};
    measure::InitializeCPUUnit(services);
  }
  void TearDown() override { measure::FinalizeCPUUnit(); }

  platform::FakeSystem system;
  platform::FakeRegistry registry;
  platform::Services services{.system = &system, .registry = &registry};
};

// The message of the framework::Exception that action raises; "" when none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const framework::Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace cputest
