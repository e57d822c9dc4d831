#pragma once
#include "register/BackupOnRegisterExit.h"

#include <functional>

struct Session;

// Closing the program from the register, once the operator confirmed: the signing device is
// told to unload (AtUnload), the protocol records the exit, the operator is signed off, the
// rotating database copy is made, the spare copy of the protocol database is refreshed and the main
// connection is closed.
namespace RegisterExit {
// signOff signs the current operator off with register id "0"; it runs while the main
// connection is still open.
BackupOnRegisterExit::Result run(Session& session, const std::function<void()>& signOff);
} // namespace RegisterExit
