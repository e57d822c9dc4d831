#pragma once
#include <QList>
#include <QString>
#include <Qt>

#include <optional>

// Turns a text for SendKeyText into key strokes: single characters, and named keys in braces
// ("{ENTER}", "{backspace}"; the name in any case). A stroke carries its character as text,
// so that "ß", umlauts and "§" arrive as typed whatever keyboard layout the machine has.
class KeyText {
public:
    struct Stroke {
        int key = 0; // Qt::Key
        Qt::KeyboardModifiers modifiers;
        QString text; // what a physical key press would carry as text
        bool operator==(const Stroke&) const = default;
    };

    static QList<Stroke> parse(const QString& text);
    // The named key ("ENTER", "Home" ...); none for an unknown name.
    static std::optional<Stroke> named(const QString& name);
    // One character (a whole code point, surrogate pairs included).
    static Stroke character(char32_t c);
};
