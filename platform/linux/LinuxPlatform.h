#pragma once
// The real Linux backend of every operating-system service, put together once
// at start-up.
#include <memory>

#include "platform/Services.h"

namespace platform {

class LinuxPlatform {
 public:
  LinuxPlatform();
  ~LinuxPlatform();
  const Services& services() const { return services_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Services services_;
};

}  // namespace platform
