/*
 * Turns euro doubles into whole cents and German text, and text back into doubles. toCents() and
 * format() both go through centsOf(), which tests the range with isAmount() and then rounds with
 * roundHalfEven(), so stored and shown amounts round alike. parse() applies the same range but
 * does not round, so "0,256" comes back as 0.256.
 */
#include "foundation/Money.h"

#include <QRegularExpression>
#include <cmath>

double Money::roundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Snap away binary noise (2.675 is stored as 2.67499999...) before deciding on the half.
    const double scaled = std::round(value * scale * 1e6) / 1e6;
    // At two decimals 2.345 scales to 234.5: floor 234 is even and stays, giving 2.34. 2.355
    // scales to 235.5: floor 235 is odd, giving 2.36. Floor also serves negatives: -234.5 has
    // floor -235, odd, so it becomes -234.
    const double floorV = std::floor(scaled);
    const double diff = scaled - floorV;
    double r;
    if (diff > 0.5)
        r = floorV + 1;
    else if (diff < 0.5)
        r = floorV;
    else
        r = std::fmod(floorV, 2.0) == 0.0 ? floorV : floorV + 1;
    return r / scale;
}

bool Money::isAmount(double euros) {
    // The extra half cent admits values just above the limit that still round down to it.
    return std::isfinite(euros) && std::fabs(euros) * 100.0 < double(kMaxCents) + 0.5;
}

std::optional<qint64> Money::centsOf(double euros) {
    if (!isAmount(euros))
        return std::nullopt;
    // Multiplying by 100 again can land just beside the whole number (0.29 * 100 gives 28.999...),
    // so llround is needed; a plain cast would lose a cent.
    return qint64(std::llround(roundHalfEven(euros, 2) * 100.0));
}

qint64 Money::toCents(double euros) {
    // NaN needs its own test: it compares false with everything and would otherwise end up as
    // kMaxCents below.
    if (std::isnan(euros))
        return 0;
    if (const auto cents = centsOf(euros))
        return *cents;
    return euros < 0 ? -kMaxCents : kMaxCents;
}

bool Money::addCents(qint64* sum, qint64 cents) {
    qint64 result = 0;
    if (__builtin_add_overflow(*sum, cents, &result) || result > kMaxCents || result < -kMaxCents)
        return false;
    *sum = result;
    return true;
}

double Money::fromCents(qint64 cents) {
    return double(cents) / 100.0;
}

double Money::round2(double euros) {
    return fromCents(toCents(euros));
}

QString Money::formatCents(qint64 cents) {
    // Checked before the sign is dropped, so negating cents below cannot overflow.
    if (cents > kMaxCents || cents < -kMaxCents)
        return QString::fromUtf8(kInvalidText);
    const bool negative = cents < 0;
    const quint64 abs = negative ? quint64(-cents) : quint64(cents);
    QString whole = QString::number(abs / 100);
    // Works from the right so that earlier insertions do not shift later positions: "1234567"
    // becomes "1234.567", then "1.234.567".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    const QString frac = QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + frac;
}

QString Money::format(double euros) {
    const auto cents = centsOf(euros);
    return cents ? formatCents(*cents) : QString::fromUtf8(kInvalidText);
}

bool Money::parse(const QString& text, double* euros) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Tried before the German form. "12.5" matches here, while "1.234" has three digits after the
    // dot and is read below as 1234.
    static const QRegularExpression dotDecimal(QStringLiteral("^-?\\d+\\.\\d{1,2}$"));
    if (dotDecimal.match(t).hasMatch()) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !isAmount(v))
            return false;
        *euros = v;
        return true;
    }
    static const QRegularExpression german(
        QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    if (!german.match(t).hasMatch())
        return false;
    // Thousands dots must go before the comma becomes a dot, or the decimal point would be removed
    // too: "1.234,56" becomes "1234,56", then "1234.56".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !isAmount(v))
        return false;
    *euros = v;
    return true;
}

QString Money::formatNumber(double value, int decimals) {
    QString t = QString::number(roundHalfEven(value, decimals), 'f', decimals);
    // Without a decimal point the zeros belong to the number: "10" at 0 decimals must not shrink
    // to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // Negative zero, or a tiny negative value rounded to it, would otherwise show a minus sign.
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}
