#pragma once
// Where procfs is read: $HOST_PROC when set (the convention of container-aware
// monitors), /proc otherwise.
#include <string>

namespace platform {

std::string ProcRoot();

}  // namespace platform
