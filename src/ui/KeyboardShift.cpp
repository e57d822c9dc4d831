/*
 * Chooses the shifted or normal character of a key and counts shift clicks, so that a single click
 * ends with the next character while two or more last.
 */
#include "ui/KeyboardShift.h"

#include "ui/OnScreenKeys.h"

void KeyboardShift::clickShift() {
    ++m_clicks;
    m_on = true;
}

void KeyboardShift::clickCaps() {
    m_on = !m_on;
    m_caps = m_on;
}

QString KeyboardShift::type(int index, bool physicalShift) {
    const QString c =
        (m_on || physicalShift) ? OnScreenKeys::shifted(index) : OnScreenKeys::normal(index);
    if (m_clicks == 1) {
        // One click on shift was for this character only.
        m_clicks = 0;
        m_on = false;
        m_caps = false;
    }
    return c;
}
