#pragma once
// The operating-system services handed to the system's code at start-up: the
// Linux backend for users, the fakes for tests.
//
// Errors: each service reports as the Win32 call it stands for, by its result
// (the registry's ERROR_* codes, false, 0, an empty optional), as its interface
// says. A failure that such a call has no code for (a kernel table that cannot
// be read or has an unknown shape) raises platform::Error. A consumer that is
// handed a bundle takes the services it uses as Required at its construction;
// the Linux backend fills every one, test bundles only those under test.
#include <stdexcept>

#include "platform/Atoms.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Thunk16.h"

namespace platform {

struct Services {
  ISystem* system = nullptr;
  IThunk16* thunk16 = nullptr;
  IRegistry* registry = nullptr;
  IAtomTable* atoms = nullptr;
  IProcess* process = nullptr;
  IShell* shell = nullptr;
};

// The service a consumer cannot do without; a missing one is a programming
// error, raised as std::invalid_argument with the consumer's message.
template <typename Service>
Service& Required(Service* service, const char* message) {
  if (!service) throw std::invalid_argument(message);
  return *service;
}

}  // namespace platform
