#pragma once

class RegisterWindow;
struct Session;

// Connects a register window to the customer displays: the pole display always (it stays
// silent without a port), the customer window on the second monitor when the second-screen
// flag is set. Both live as long as the register window.
namespace RegisterDisplays {
void attach(RegisterWindow* window, Session& session);
}
