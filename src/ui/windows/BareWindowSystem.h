#pragma once

class QApplication;
class QWidget;

// An X display without a window manager, as in the till's kiosk session "Leergut Kasse":
// nobody maximises, stacks or activates the windows there, so the till does it itself. A
// window that asks to be maximised or full screen covers its screen (the back office too, not
// only the register); whenever a window is shown, hidden or raised the windows are stacked as
// a window manager would (ordinary windows, then those that stay on top such as the receipt
// history, then dialogs and message boxes, then the on-screen keyboard), and the keyboard goes
// to the window just shown, or back to the top window when the one that had it closed. Dialogs
// are centred by Qt itself (over their window, or on the screen). With a window manager, or on
// any other platform, nothing changes.
namespace BareWindowSystem {
// True on an X display on which no window manager announces itself on the root window.
bool active();
// Keeps the windows of app in place and in order when active(); true when it does.
bool install(QApplication& app);
// What install() does for one window that was shown or changed its state (exposed for the
// tests): covers the screen when the window is maximised or full screen.
void cover(QWidget* window);
// Stacks the visible top-level windows in the order above.
void restack();
} // namespace BareWindowSystem
