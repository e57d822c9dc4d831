/*
 * Gathers key presses and typed characters in one display text and turns such a text into
 * quantities. typeChar() leads keyboard and scanner input to the same text as the keys, while the
 * two static functions work on the text passed in and neither read nor clear the display.
 */
#include "register/KeypadEntry.h"

#include "foundation/Money.h"

QString KeypadEntry::doubleZeroCaption() const {
    return m_commaMode ? QStringLiteral(",") : QStringLiteral("00");
}

void KeypadEntry::pressDigit(int digit) {
    if (digit >= 0 && digit <= 9)
        m_text += QChar(u'0' + digit);
}

void KeypadEntry::pressDoubleZero() {
    if (!m_commaMode) {
        m_text += QStringLiteral("00");
        return;
    }
    if (m_text.isEmpty() || m_text == QLatin1String("0"))
        m_text = QStringLiteral("0,");
    else
        m_text += QLatin1Char(',');
}

void KeypadEntry::pressX() {
    // A second X empties the whole display, the number included: "3x" becomes "", not "3".
    if (m_text.trimmed().endsWith(QLatin1Char('x')))
        m_text.clear();
    else
        m_text += QLatin1Char('x');
}

bool KeypadEntry::typeChar(QChar c) {
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps the subtraction
    // within 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
        pressDigit(c.unicode() - u'0');
        return true;
    }
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        if (m_text.isEmpty() || m_text == QLatin1String("0"))
            m_text = QStringLiteral("0,");
        else
            m_text += QLatin1Char(',');
        return true;
    }
    if (c == QLatin1Char('x') || c == QLatin1Char('X') || c == QLatin1Char('*')) {
        pressX();
        return true;
    }
    // A sign counts only as the first character; later ones end up as ignored input.
    if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && m_text.isEmpty()) {
        m_text = c;
        return true;
    }
    m_ignoredInput = true;
    return false;
}

KeypadEntry::Result KeypadEntry::depositQuantity(const QString& display, int* quantity) {
    *quantity = 1;
    const qsizetype x = display.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (display.isEmpty() || x < 1)
        return Result::Ok;
    double v = 0;
    if (!Money::parse(display.left(x).trimmed(), &v))
        return Result::Invalid;
    // "2,5x" gives 2 and "3,5x" gives 4; "0,5x" rounds to 0 and is refused, with *quantity still
    // 1.
    const double n = Money::roundHalfEven(v, 0);
    if (n < 1 || n > kMaxQuantity)
        return Result::Invalid;
    *quantity = int(n);
    return Result::Ok;
}

KeypadEntry::Result KeypadEntry::changedQuantity(double q, const QString& display, double* result) {
    const QString d = display.trimmed();
    double next = q;
    if (d.isEmpty()) {
        next = q + 1;
    } else if (d.size() > 1) {
        double t = 0;
        // With q = 3, "+2" gives 5 and "x1,5" gives 4.5, rounded to 4 below. "12" starts with no
        // operator and leaves q alone.
        if (Money::parse(d.mid(1), &t)) {
            const QChar op = d.at(0);
            if (op == QLatin1Char('+'))
                next = q + Money::roundHalfEven(t, 0);
            else if (op == QLatin1Char('-'))
                next = q - Money::roundHalfEven(t, 0);
            else if (op == QLatin1Char('x') || op == QLatin1Char('X'))
                next = q * t;
        }
    }
    if (next != q)
        next = Money::roundHalfEven(next, 0);
    *result = next;
    // *result is already set here, so the caller also receives the refused value.
    if (next < 1 || next > kMaxQuantity)
        return Result::Invalid;
    return Result::Ok;
}
