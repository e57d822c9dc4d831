#pragma once
#include <QList>
#include <QRect>
#include <QSize>

// Where the register's controls go, computed from the screen size and the settings; the
// window only applies the rectangles (all in window coordinates).
//
// "screenresolution" of "PROGRAMM" chooses the working area: 1 = 800 x 600, 2 = 1024 x 768,
// 0 = the whole screen; it is centred on the screen and the inner area is 4 pixels smaller on
// each side. Wider than 1024 pixels, sizes grow by the scale factor width / 1024. From the top:
// the header strip (operator and entry display, total, office / operator-change / close
// buttons), then the line list at the left and the deposit buttons at the right, and the keypad
// strip (174 pixels) under the buttons, across the full width for the 800 x 600 area and for
// any area narrower than 1024 pixels (a larger choice cut down to a small screen).
struct RegisterLayout {
    struct Input {
        QSize screen{800, 600};
        int screenResolution = 1; // "screenresolution"
        int columns = 3;          // "ArtTasteSpalten"
        int rows = 6;             // "ArtTasteZeilen"
        int menuFunktion = 0;     // "menuFunktion": 1 = wider gap before the office button
    };

    // Digit keys in reading order: 7 8 9 0 / 4 5 6 00 / 1 2 3 X.
    enum Action { Plus, Minus, Delete, Cancel, History, XReport, Print, ActionCount };

    static RegisterLayout compute(const Input& in);

    QRect workArea;
    QRect inner;
    double scale = 1.0;
    bool fullWidthStrip = true;

    QRect header;
    QRect operatorLabel;
    QRect entryDisplay;
    QRect total;
    QRect officeButton;
    QRect operatorButton;
    QRect closeButton;
    QRect list;
    QRect buttonArea;
    QRect keypadStrip;
    QRect version;
    QList<QRect> digitKeys;      // 12
    QList<QRect> actionButtons;  // ActionCount
    QList<QRect> depositButtons; // columns x rows, in window coordinates
    QRect codeField;             // above the visible area
};
