#pragma once
// Every entry from the event loop into the system's code goes through here, so
// that no exception ever crosses into Qt: it reaches the application-wide
// exception display instead.
#include <functional>

namespace framework {

void SafeCall(const std::function<void()>& handler);

}  // namespace framework
