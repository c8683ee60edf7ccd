#pragma once
// The operating-system services handed to the system's code at start-up: the
// Linux backend for users, the fakes for tests.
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

}  // namespace platform
