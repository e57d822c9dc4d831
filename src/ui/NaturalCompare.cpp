/*
 * Builds one sort key per text and lets a German collator compare the two. Each text is split at
 * its last dot, name and extension are padded separately by padPair, and the pieces are joined
 * into the key. Digit runs are paired by their start index in the unpadded texts; zeros fill up
 * the shorter run, so character order gives number order. Case matters only when the collator
 * finds the keys equal.
 */
#include "ui/NaturalCompare.h"

#include <QCollator>
#include <QLocale>
#include <QMap>

namespace {
constexpr int kMaxRuns = 256;

struct Parts {
    QString name;
    QString ext;
};

// The dot is dropped from both parts. "a.b\c" stays whole, because its dot at 1 lies before the
// backslash at 3.
Parts split(const QString& text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    qsizetype slash = text.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        slash = text.lastIndexOf(QLatin1Char('/'));
    if (dot >= 0 && dot > slash)
        return {text.left(dot), text.mid(dot + 1)};
    return {text, QString()};
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Start position -> length of each run of digits (at most kMaxRuns runs).
QMap<qsizetype, qsizetype> digitRuns(const QString& s) {
    QMap<qsizetype, qsizetype> runs;
    qsizetype i = 0;
    while (i < s.size() && runs.size() < kMaxRuns) {
        if (!isDigit(s.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < s.size() && isDigit(s.at(j)))
            ++j;
        runs.insert(i, j - i);
        i = j;
    }
    return runs;
}

// Pads the runs of s that start where a longer run of the other text starts.
QString pad(const QString& s, const QMap<qsizetype, qsizetype>& own,
            const QMap<qsizetype, qsizetype>& other) {
    QString out;
    out.reserve(s.size() + 16);
    qsizetype copied = 0;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        const auto match = other.constFind(it.key());
        if (match == other.cend() || match.value() <= it.value())
            continue;
        out += s.mid(copied, it.key() - copied);
        out += QString(match.value() - it.value(), QLatin1Char('0'));
        // The run's own digits are copied with the next piece: "a9" against "a10" gives "a", then
        // "0", then "9".
        copied = it.key();
    }
    out += s.mid(copied);
    return out;
}

void padPair(const QString& a, const QString& b, QString* pa, QString* pb) {
    const auto ra = digitRuns(a);
    const auto rb = digitRuns(b);
    *pa = pad(a, ra, rb);
    *pb = pad(b, rb, ra);
}

const QCollator& collator() {
    static thread_local const QCollator c = [] {
        QCollator col{QLocale(QLocale::German, QLocale::Germany)};
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        // Blanks have to count, because they fill the shorter name up to where the extension
        // starts.
        col.setIgnorePunctuation(false);
        return col;
    }();
    return c;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

// Texts with the same key give 0, such as "7" and "007".
int NaturalCompare(const QString& a, const QString& b) {
    const Parts pa = split(a);
    const Parts pb = split(b);
    QString nameA, nameB, extA, extB;
    padPair(pa.name, pb.name, &nameA, &nameB);
    padPair(pa.ext, pb.ext, &extA, &extB);
    const qsizetype width = qMax(nameA.size(), nameB.size());
    // Names of one width put both extensions at the same position: "a.txt" and "ab.txt" become "a
    // txt" and "abtxt".
    const QString keyA = nameA.leftJustified(width, QLatin1Char(' ')) + extA;
    const QString keyB = nameB.leftJustified(width, QLatin1Char(' ')) + extB;

    const int folded = sign(collator().compare(keyA, keyB));
    if (folded != 0)
        return folded;
    // Equal but for case: the key with lower-case letters first.
    return -sign(QString::compare(keyA, keyB, Qt::CaseSensitive));
}
