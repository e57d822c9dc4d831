#pragma once
#include <QString>

class QWidget;

// Types the text (characters and "{ENTER}"-style named keys, see KeyText) into the widget that
// has the keyboard focus inside `into` (`into` itself when none has; the application's focus
// widget when `into` is null). Each key is a key press and a key release event, so the field
// behaves as with a physical keyboard: cursor, selection, validators, Enter at a dialog's
// default button, Tab through the focus order.
void SendKeyText(QWidget* into, const QString& text);
