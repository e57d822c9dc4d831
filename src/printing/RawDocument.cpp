/*
 * Builds a document by appending to one byte buffer, so the order of calls is the order in which
 * the printer receives text and commands. The slot and the substitution lists are copied at
 * construction, and later changes to the settings do not reach a document already begun. Modes set
 * in the printer stay on until another command changes them.
 */
#include "printing/RawDocument.h"

#include "printing/CodesToBytes.h"

// The linefeed is converted once for all lines; a code string that does not convert leaves it
// empty, and the lines then run on without a break.
RawDocument::RawDocument(const PrinterSlot& slot, const CharSubstitutions& map, bool training)
    : m_slot(slot), m_map(map), m_training(training),
      m_linefeed(CodesToBytes(slot.linefeed).value_or(QByteArray())),
      m_separator(slot.separatorLength()) {}

void RawDocument::appendCodes(const QString& codeString) {
    if (const auto b = CodesToBytes(codeString))
        m_bytes.append(*b);
}

void RawDocument::appendText(const QString& text) {
    m_bytes.append(MapSpecialChars(text, m_map));
}

void RawDocument::appendLine(const QString& text) {
    m_bytes.append(MapSpecialChars(text, m_map));
    m_bytes.append(m_linefeed);
}

void RawDocument::appendLineLf(const QString& text) {
    m_bytes.append(MapSpecialChars(text, m_map));
    m_bytes.append('\n');
}

void RawDocument::esc(char command, int n) {
    // Without this test the cast would wrap, and 256 would be sent as 0.
    if (n < 0 || n > 255)
        return;
    m_bytes.append(ESC).append(command).append(char(n));
}

void RawDocument::gs(char command, int n) {
    if (n < 0 || n > 255)
        return;
    m_bytes.append(GS).append(command).append(char(n));
}

void RawDocument::ean13(int height, int digitFont, const QByteArray& digits) {
    // Height, digit font, module width and digit position must precede GS "k", which prints with
    // the settings in force at that moment.
    gs('h', height);
    gs('f', digitFont);
    gs('w', 3);
    gs('H', 2);
    gs('k', 2);
    // The digits come from data: a control byte among them (a NUL would end the barcode
    // early) must not reach the printer as a command.
    for (char c : digits)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            m_bytes.append(c);
    m_bytes.append('\0');
}

void RawDocument::escDecimal(char command, const QString& decimal) {
    if (const auto b = DecimalByte(decimal))
        m_bytes.append(ESC).append(command).append(*b);
}

void RawDocument::escCodes(char command, const QString& codeString) {
    // ESC "!" without its parameter would make the printer take the next text byte as one:
    // an empty or unreadable code string sends no command at all.
    const auto b = CodesToBytes(codeString);
    if (b && !b->isEmpty())
        m_bytes.append(ESC).append(command).append(*b);
}

// With a length of 0 only the linefeed is sent.
void RawDocument::separator(char c) {
    appendLine(QString(m_separator, QLatin1Char(c)));
}

void RawDocument::banner() {
    if (!m_training)
        return;
    printMode(32);
    appendLine(QStringLiteral("***** TRAINING *****"));
    // Double width would otherwise carry over into the text that follows.
    printMode(0);
}

void RawDocument::frameStart() {
    appendCodes(m_slot.initializes);
    esc('=', 1);
}

void RawDocument::frameEnd() {
    // ESC "d" prints what is still in the printer's buffer and feeds a line, so it must come
    // before the cut.
    feed(1);
    appendCodes(m_slot.cutter);
}

void RawDocument::logo(bool storedLogoNeedsNumber) {
    if (!m_slot.epsonLogo1.isEmpty() && !m_slot.epsonLogo2.isEmpty()) {
        auto magnification = [](const QString& v) {
            return v.trimmed().isEmpty() ? std::optional<char>(1) : DecimalByte(v);
        };
        const auto kc1 = DecimalByte(m_slot.epsonLogo1);
        const auto kc2 = DecimalByte(m_slot.epsonLogo2);
        const auto x = magnification(m_slot.epsonLogoX);
        const auto y = magnification(m_slot.epsonLogoY);
        // The bytes 06 00 announce six parameter bytes: 30, 45, both key codes, x and y. One
        // missing value would make the printer swallow the next byte of the document, so the
        // command goes out complete or not at all. The explicit 7 is needed because the literal
        // contains a zero byte.
        if (kc1 && kc2 && x && y)
            m_bytes.append(QByteArray("\x1D\x28\x4C\x06\x00\x30\x45", 7))
                .append(*kc1)
                .append(*kc2)
                .append(*x)
                .append(*y);
        // Key codes that are set but do not convert print no logo; the stored image is not used in
        // their place.
        return;
    }
    const QString number = m_slot.bonLogo.trimmed();
    if (number.compare(QLatin1String("kein"), Qt::CaseInsensitive) == 0)
        return;
    const auto n = DecimalByte(number);
    if (!n || (storedLogoNeedsNumber && *n == 0))
        return;
    if (const auto m = DecimalByte(m_slot.bonLogoModus))
        m_bytes.append(FS).append('p').append(*n).append(*m);
}

int AlignmentByte(const QString& stored) {
    const QString v = stored.trimmed();
    if (v == QLatin1String("1"))
        return 2;
    if (v == QLatin1String("2"))
        return 1;
    return 0;
}
