#pragma once
#include <QString>

// Shift of the on-screen keyboard. The shift key is one-shot: clicked once, it shifts the next
// character only; clicked twice before typing, it stays on until the caps key switches it off
// or the keyboard closes. The caps key toggles shift without touching the click count.
class KeyboardShift {
public:
    bool isOn() const { return m_on; }
    int clicks() const { return m_clicks; }
    // Whether the shift and caps keys show their pressed pictures.
    bool shiftKeyDown() const { return m_on && m_clicks > 0; }
    bool capsKeyDown() const { return m_on && m_caps; }

    void clickShift();
    void clickCaps();
    // The character key index typed now (a Shift held on the machine's keyboard shifts it
    // too); moves the one-shot shift on.
    QString type(int index, bool physicalShift = false);

private:
    bool m_on = false;
    bool m_caps = false;
    int m_clicks = 0;
};
