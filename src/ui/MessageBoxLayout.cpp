/*
 * Computes the geometry of a message box from its label height, button count and screen width.
 * Buttons are first placed in wrapping rows, then the window is widened to the widest row, and
 * only then is each row centred, because centring needs the final width.
 */
#include "ui/MessageBoxLayout.h"

#include <QtGlobal>

MessageBoxLayout::Result MessageBoxLayout::compute(const Input& in) {
    Result r;
    int width = in.windowWidth;
    // At least one button is laid out, so last() below is valid even for a count of 0.
    const int count = qMax(1, in.buttonCount);

    r.rowsTop = in.labelHeight + 2 * kLabelTop;
    if (in.icon)
        r.rowsTop = qMax(r.rowsTop, kIconRowsTop);

    // On a 1920 pixel wide screen, a window of 400 gets a limit of 480, one of 500 gets 960 and
    // one of 1000 gets 1440.
    const int screen = in.screenWidth;
    if (width < screen / 4)
        r.rowLimit = screen / 4;
    else if (width < screen / 2)
        r.rowLimit = screen / 2;
    else
        r.rowLimit = screen * 3 / 4;

    // Place the buttons left to right, wrapping to a new row under the previous button.
    int row = 0;
    for (int i = 0; i < count; ++i) {
        QRect b(kButtonLeft, r.rowsTop, kButtonWidth, kButtonHeight);
        if (i > 0) {
            const QRect& prev = r.buttons.last();
            b.moveLeft(prev.x() + prev.width() + kButtonStep);
            b.moveTop(prev.y());
            if (b.x() + b.width() + kRowGap > r.rowLimit) {
                b.moveLeft(kButtonLeft);
                b.moveTop(prev.y() + prev.height() + kRowGap);
                ++row;
            }
        }
        r.buttons.append(b);
        r.rowOfButton.append(row);
    }
    r.rowCount = row + 1;

    // Widen the window when the widest row does not fit.
    for (int i = 0; i < count; ++i) {
        // The last button of a row marks the row's right edge.
        const bool lastOfRow = i + 1 == count || r.rowOfButton[i + 1] != r.rowOfButton[i];
        if (lastOfRow)
            width = qMax(width, r.buttons[i].x() + r.buttons[i].width() + kButtonLeft);
    }

    // Centre each row.
    for (int rowIndex = 0; rowIndex < r.rowCount; ++rowIndex) {
        QList<int> members;
        for (int i = 0; i < count; ++i)
            if (r.rowOfButton[i] == rowIndex)
                members.append(i);
        // Counts one gap too many, which the next line takes off again.
        const int rowWidth = int(members.size()) * (kButtonWidth + kRowGap);
        int x = (width - (rowWidth - kRowGap)) / 2 - 30;
        for (int i : members) {
            r.buttons[i].moveLeft(x);
            x += kButtonWidth + kRowGap;
        }
    }

    r.windowWidth = width;
    // The last button is always in the lowest row.
    r.windowHeight = r.buttons.last().y() + r.buttons.last().height() + kBottomMargin;
    r.label = QRect(kLabelLeft, kLabelTop, width - 2 * kLabelLeft, in.labelHeight);
    return r;
}

// The default button is counted from 1: with three buttons, 0 becomes 1 and 5 becomes 3.
int MessageBoxLayout::clampDefault(int defaultButton, int count) {
    if (count < 1)
        return 1;
    return qBound(1, defaultButton, count);
}
