#pragma once
#include <QString>

// The register's entry display and the rules that turn its text into quantities.
//
// Keys: digits append; "00" appends "00", or with "KommaEingabe" = 1 the key is "," and
// appends "," ("0," on an empty display or "0"); "X" appends "x" unless the display already
// ends with "x", then it empties the display. Typed keys from the code field ("+", "-", "x",
// digits, ",") land here as well.
class KeypadEntry {
public:
    // Quantities of the register are 16-bit whole numbers.
    static constexpr int kMaxQuantity = 32767;

    void setCommaMode(bool on) { m_commaMode = on; }
    bool commaMode() const { return m_commaMode; }
    // Caption of the "00" key: "00" or ",".
    QString doubleZeroCaption() const;

    const QString& text() const { return m_text; }
    void clear() {
        m_text.clear();
        m_ignoredInput = false;
    }
    // A typed or scanned character was ignored since the display was last cleared (letters,
    // a scanner's code of another kind).
    bool hadIgnoredInput() const { return m_ignoredInput; }

    void pressDigit(int digit);
    void pressDoubleZero();
    void pressX();
    // A character typed on a keyboard or sent by a scanner: digits, "," or "." (decimal),
    // "x"/"X"/"*" (times), "+" and "-" at the start. False when the character was ignored.
    bool typeChar(QChar c);

    enum class Result { Ok, Invalid };
    // Quantity for a deposit button: 1, unless the display holds "x" after at least one
    // character; then the number before the first "x", rounded half to even. Invalid when that
    // number cannot be read or lies outside 1 to kMaxQuantity.
    static Result depositQuantity(const QString& display, int* quantity);
    // New quantity of the selected line for the plus key, from its quantity q and the display:
    // empty -> q + 1; "+n" -> q + n; "-n" -> q - n; "xn" -> q * n; anything else -> q. The
    // result is a whole number (half to even); Invalid when it lies outside 1 to kMaxQuantity.
    static Result changedQuantity(double q, const QString& display, double* result);

private:
    QString m_text;
    bool m_commaMode = false;
    bool m_ignoredInput = false;
};
