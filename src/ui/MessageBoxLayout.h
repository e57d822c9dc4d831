#pragma once
#include <QList>
#include <QRect>

// Placement of the large message box (all sizes in twips, 1/1440 inch): the prompt label at
// the top, the buttons below it in centred rows that wrap when a row would grow wider than the
// share of the screen the box may take.
class MessageBoxLayout {
public:
    static constexpr int kLabelLeft = 1200;
    static constexpr int kLabelTop = 360;
    static constexpr int kLabelWidth = 4215;
    static constexpr int kLabelHeight = 1935;
    static constexpr int kWindowWidth = kLabelWidth + 2 * kLabelLeft; // as designed
    static constexpr int kButtonLeft = 1080;
    static constexpr int kButtonWidth = 1815;
    static constexpr int kButtonHeight = 885;
    static constexpr int kButtonStep = 120;   // next button while placing
    static constexpr int kRowGap = 240;       // between rows and between centred buttons
    static constexpr int kIconRowsTop = 1800; // lowest button top when an icon is shown
    static constexpr int kBottomMargin = 900;

    struct Input {
        int buttonCount = 1;
        int screenWidth = 19200; // 1280 pixels
        int labelHeight = kLabelHeight;
        int windowWidth = kWindowWidth;
        bool icon = false;
    };

    struct Result {
        int windowWidth = 0;
        int windowHeight = 0;
        QRect label;
        int rowsTop = 0;
        int rowLimit = 0;       // widest row allowed
        QList<QRect> buttons;   // one per button, in order
        QList<int> rowOfButton; // 0-based row of each button
        int rowCount = 0;
    };

    static Result compute(const Input& in);
    // The default button clamped to 1 ... count (1 when there are no buttons).
    static int clampDefault(int defaultButton, int count);
};
