#pragma once
// Qt connects to the session bus with calls that wait without end when the bus
// accepts and then says nothing (a stopped daemon, a socket of something else);
// its accessibility bridge does so on the first window, where no signal can end
// the program. The bus is tried here first, briefly and without blocking.
#include <chrono>
#include <optional>
#include <string>

namespace lumitrax {

// The address libdbus would use: DBUS_SESSION_BUS_ADDRESS, else the runtime
// folder's bus socket when there is one; empty when neither.
std::string SessionBusAddress();

// Why the bus at address would hold the program up, or nothing when a bus
// answers the greeting in time, or the address fails at once, or is of a kind
// not tried here.
std::optional<std::string> SessionBusProblem(const std::string& address, std::chrono::milliseconds limit);

// An address that fails at once, so that nothing in the process waits for the
// bus found broken.
inline constexpr char kNoSessionBus[] = "unix:path=/dev/null";

}  // namespace lumitrax
