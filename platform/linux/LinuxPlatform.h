#pragma once
// The real Linux backend of every operating-system service, put together once
// at start-up from the environment's folders, read by the program entry.
#include <memory>

#include "platform/Services.h"
#include "platform/linux/HostEnvironment.h"

namespace platform {

class LinuxPlatform {
 public:
  explicit LinuxPlatform(const HostEnvironment& environment);
  ~LinuxPlatform();
  const Services& services() const { return services_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Services services_;
};

}  // namespace platform
