#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// The keys of the on-screen keyboard: the German layout, where each key sits on the designed
// window (twips, 1/1440 inch) and what a tap on it does. No widgets: the keyboard window only
// places and draws what this table says.
class OnScreenKeys {
public:
    enum class Kind {
        Character, // imgSymbol 0-45: types the entry of the normal or the shifted table
        Named,     // space, editing and cursor keys: a fixed text for SendKeyText
        Shift,     // one-shot, twice = lock
        Caps,      // toggles shift
        Modifier,  // Strg, Alt, AltGr: shown pressed once clicked, send nothing
        Close
    };
    // Where the text of a key goes: the text field last clicked, or the window opened last
    // (Enter and Tab, so that a dialog's default button and the focus order work).
    enum class Receiver { None, Target, Owner };

    struct Key {
        QString name;   // object name; character keys "imgSymbol" + index
        int index = -1; // 0-45 for character keys
        Kind kind = Kind::Named;
        QRect twips;
        QString caption;        // drawn on a key without a picture (not for character keys)
        QString accessibleName; // character keys: their character
        QString send;           // what a Named key sends ("{BACKSPACE}", " ")
        Receiver receiver = Receiver::None;
        QString picture;        // released picture ("images\vt_umsch.gif"), "" = none
        QString pressedPicture; // pressed picture of Shift, Caps and the modifiers
    };

    static constexpr int kCharacterKeys = 46;
    // The designed window.
    static QSize windowTwips() { return {9705, 2880}; }

    // Every key, character keys first in index order.
    static const QList<Key>& all();
    static QString normal(int index);
    static QString shifted(int index);
    // "images\vt12.gif", shifted "images\vt12_um.gif" (below the home folder).
    static QString characterPicture(int index, bool shifted);

    // How much larger than designed (at 96 dpi) the keyboard is drawn on a screen of that
    // size: keys at least a finger high, the window never wider than the screen.
    static double scaleForScreen(const QSize& available);
};
