#include "register/RegisterLayout.h"

#include <QtMath>

namespace {
int sc(double s, int px) {
    return qRound(px * s);
}
} // namespace

RegisterLayout RegisterLayout::compute(const Input& in) {
    RegisterLayout l;
    QSize area;
    if (in.screenResolution == 0)
        area = in.screen;
    else if (in.screenResolution == 2)
        area = QSize(1024, 768);
    else
        area = QSize(800, 600);
    area = area.boundedTo(in.screen);
    l.workArea = QRect(
        QPoint((in.screen.width() - area.width()) / 2, (in.screen.height() - area.height()) / 2),
        area);
    l.inner = l.workArea.adjusted(4, 4, -4, -4);
    l.scale = area.width() > 1024 ? area.width() / 1024.0 : 1.0;
    // A larger area cut down to a small screen gets the small area's strip: under the button
    // area only, the action buttons would be too narrow to read.
    l.fullWidthStrip =
        (in.screenResolution != 0 && in.screenResolution != 2) || area.width() < 1024;
    const double s = l.scale;
    const QRect& r = l.inner;

    // Header strip.
    const int headerH = sc(s, 84);
    l.header = QRect(r.left(), r.top(), r.width(), headerH);
    const int leftW = sc(s, 250);
    l.operatorLabel = QRect(r.left() + 6, r.top() + 4, leftW, sc(s, 28));
    l.entryDisplay = QRect(r.left() + 6, r.top() + sc(s, 36), leftW, sc(s, 42));
    const int btnW = sc(s, 92);
    const int btnH = headerH - 8;
    const int edge = 4; // 60 twips
    l.closeButton = QRect(r.right() - edge - btnW + 1, r.top() + 4, btnW, btnH);
    l.operatorButton = QRect(l.closeButton.left() - 6 - btnW, r.top() + 4, btnW, btnH);
    const int officeGap = in.menuFunktion == 1 ? 28 : 20; // 420 or 300 twips
    l.officeButton =
        QRect(l.operatorButton.left() - sc(s, officeGap) - btnW, r.top() + 4, btnW, btnH);
    const int totalLeft = l.operatorLabel.right() + 12;
    l.total = QRect(totalLeft, r.top() + 4, l.officeButton.left() - 12 - totalLeft, btnH);

    // Body.
    const int bodyTop = l.header.bottom() + 5;
    const int stripH = sc(s, 174);
    // The list keeps its width in every area, so that the keypad strip under the button area
    // leaves the action buttons room for their captions.
    const int listW = sc(s, 330);
    if (l.fullWidthStrip) {
        l.keypadStrip = QRect(r.left(), r.bottom() - stripH + 1, r.width(), stripH);
        const int bodyH = l.keypadStrip.top() - 5 - bodyTop;
        l.list = QRect(r.left(), bodyTop, listW, bodyH);
        l.buttonArea = QRect(l.list.right() + 7, bodyTop, r.right() - l.list.right() - 6, bodyH);
    } else {
        l.list = QRect(r.left(), bodyTop, listW, r.bottom() - bodyTop + 1);
        const int areaLeft = l.list.right() + 7;
        const int areaW = r.right() - areaLeft + 1;
        l.keypadStrip = QRect(areaLeft, r.bottom() - stripH + 1, areaW, stripH);
        l.buttonArea = QRect(areaLeft, bodyTop, areaW, l.keypadStrip.top() - 5 - bodyTop);
    }

    // Keypad: keys 54 pixels high (810 twips), rows at 0, 58 and 118 (0, 870, 1770 twips).
    const int keyH = sc(s, 54);
    const int keyW = sc(s, 58);
    const int rowTop[3] = {0, sc(s, 58), sc(s, 118)};
    const QPoint o = l.keypadStrip.topLeft() + QPoint(2, 0);
    for (int i = 0; i < 12; ++i)
        l.digitKeys << QRect(o.x() + (i % 4) * (keyW + 4), o.y() + rowTop[i / 4], keyW, keyH);
    const int firstLeft = l.digitKeys.at(3).right() + 1 + sc(s, 10);
    const int actW = (l.keypadStrip.right() + 1 - firstLeft - 32) / 4; // 480 twips of gaps
    auto cell = [&](int col, int row, int colSpan = 1, int rowSpan = 1) {
        const int x = firstLeft + col * (actW + 8);
        const int w = colSpan * actW + (colSpan - 1) * 8;
        const int y = o.y() + rowTop[row];
        const int h = rowTop[row + rowSpan - 1] + keyH - rowTop[row];
        return QRect(x, y, w, h);
    };
    l.actionButtons.resize(ActionCount);
    l.actionButtons[Plus] = cell(0, 0);
    l.actionButtons[Minus] = cell(1, 0);
    l.actionButtons[Delete] = cell(2, 0);
    l.actionButtons[Cancel] = cell(3, 0);
    l.actionButtons[History] = cell(0, 1);
    l.actionButtons[XReport] = cell(1, 1);
    l.actionButtons[Print] = cell(2, 1, 2, 2);
    l.version = cell(0, 2, 2, 1);

    // Deposit buttons: c x r cells of the button area, 3 pixels (45 twips) apart.
    const int c = qMax(0, in.columns);
    const int rows = qMax(0, in.rows);
    if (c > 0 && rows > 0) {
        const int w = qRound(double(l.buttonArea.width()) / c) - 3;
        const int h = qRound(double(l.buttonArea.height()) / rows) - 3;
        for (int i = 0; i < c * rows; ++i)
            l.depositButtons << QRect(l.buttonArea.left() + (w + 3) * (i % c),
                                      l.buttonArea.top() + (i / c) * (h + 3), w, h);
    }
    l.codeField = QRect(0, -27 - 24, 120, 24); // 400 twips above the visible area
    return l;
}
