/*
 * Measures text with QFontMetrics to shrink a font or break a text to a width. fittingFont calls
 * widestLine again after each step, because metrics belong to one font size.
 */
#include "ui/TextFit.h"

#include <QFontMetrics>
#include <QStringList>

int TextFit::widestLine(const QString& text, const QFont& f) {
    const QFontMetrics m(f);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, m.horizontalAdvance(line));
    return widest;
}

QFont TextFit::fittingFont(QFont f, const QString& text, int width, double smallest) {
    // pixelSize() is -1 for a font sized in points, which leaves it to the second loop.
    if (f.pixelSize() > 0) {
        int pixels = f.pixelSize();
        while (pixels > smallest && widestLine(text, f) > width)
            f.setPixelSize(--pixels);
        return f;
    }
    double points = f.pointSizeF();
    while (points > smallest && widestLine(text, f) > width) {
        // A whole step can pass smallest: with a limit of 10, 10.5 becomes 9.5.
        points -= 1;
        f.setPointSizeF(points);
    }
    return f;
}

QString TextFit::wrapped(const QString& text, const QFont& f, int width) {
    const QFontMetrics m(f);
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is taken whatever its width, so no empty line arises.
        if (!line.isEmpty() && m.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}
