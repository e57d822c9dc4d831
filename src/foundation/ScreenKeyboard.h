#pragma once
#include <QRect>

class QObject;

// The on-screen keyboard of touch tills as the windows that open it see it. The program
// installs the window-based one; without one (tests of other windows) nothing opens.
class ScreenKeyboard {
public:
    virtual ~ScreenKeyboard() = default;
    // Shows the keyboard, or brings it forward when it is open.
    virtual void open() = 0;
    // The same, typing into the given text field and placed at the bottom of the area
    // (screen coordinates), kept on the screen.
    virtual void openFor(QObject* target, const QRect& area) = 0;
    // Makes the field the one the keyboard types into (for fields that become it on focus or
    // when their tab is chosen, besides a click).
    virtual void aimAt(QObject* target) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};
