/*
 * Replays a printer document through a small state machine and collects the resulting paper lines.
 * Reader walks the bytes once: printable bytes join the current line under the current mode,
 * alignment and character table, while ESC, GS and FS bytes branch into handlers that change this
 * state or add a special line. Each handler must consume exactly the parameter bytes of its
 * command, or the rest would show up as text. The static functions below turn the collected lines
 * into plain text and compute the bars of an EAN-13 code.
 */
#include "printing/ReceiptPreview.h"

#include "foundation/Cp1252.h"

#include <array>

namespace {
// Upper halves of the two DOS character tables receipt printers start with.
constexpr std::array<char16_t, 128> kPc437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
constexpr std::array<char16_t, 128> kPc850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// EAN-13 digit patterns, 7 modules each, most significant bit first.
constexpr std::array<int, 10> kCodeL = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
constexpr std::array<int, 10> kCodeG = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
constexpr std::array<int, 10> kCodeR = {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74};
// Which of the six left digits use the G patterns, by the first digit (bit 5 = second digit).
constexpr std::array<int, 10> kParity = {0x00, 0x0B, 0x0D, 0x0E, 0x13,
                                         0x19, 0x1C, 0x15, 0x16, 0x1A};

// Appends the low seven bits from the highest down, leading zeros included, so each digit takes
// seven modules: 0x0D becomes 0001101.
void appendPattern(QList<bool>& modules, int pattern) {
    for (int bit = 6; bit >= 0; --bit)
        modules << ((pattern >> bit) & 1);
}

void appendGuard(QList<bool>& modules, const char* guard) {
    for (const char* p = guard; *p; ++p)
        modules << (*p == '1');
}

// Reads one document; the state a printer keeps between bytes.
class Reader {
public:
    explicit Reader(const QByteArray& doc) : m_doc(doc) {}

    // CR is dropped and LF ends the line, so CR LF counts as one line end. A command that is cut
    // off moves m_pos to the end, which stops this loop.
    QList<ReceiptPreview::Line> run() {
        while (m_pos < m_doc.size()) {
            const unsigned char b = byte(m_pos++);
            if (b == 0x1B)
                escape();
            else if (b == 0x1D)
                groupSeparator();
            else if (b == 0x1C)
                fileSeparator();
            else if (b == 0x0A)
                endLine(true);
            else if (b >= 0x20)
                appendChar(ReceiptPreview::character(b, m_table));
            // CR, form feed and other control bytes print nothing.
        }
        // Text after the last line feed is still shown as a line.
        if (!m_line.runs.isEmpty())
            endLine(true);
        return m_lines;
    }

private:
    // char may be signed, so without the cast a byte such as 0xE4 could turn negative and miss the
    // comparisons and table lookups.
    unsigned char byte(qsizetype i) const { return static_cast<unsigned char>(m_doc.at(i)); }
    bool has(qsizetype n) const { return m_pos + n <= m_doc.size(); }
    // The next parameter byte; -1 (and the reading ends) when the document stops before it.
    int param() {
        if (!has(1)) {
            m_pos = m_doc.size();
            return -1;
        }
        return byte(m_pos++);
    }

    void appendChar(QChar c) {
        // The alignment is stored anew with each character, so the one in force at the last
        // character applies to the whole line. A change between the text and its line feed does
        // not move the line.
        m_line.align = m_align;
        // A new run starts only when the mode differs from that of the previous run, so equal
        // neighbours stay one run even if mode commands stood between them.
        if (m_line.runs.isEmpty() || !(m_line.runs.last().mode == m_mode))
            m_line.runs.append({QString(), m_mode});
        m_line.runs.last().text.append(c);
    }

    // Prints the buffer: an empty buffer still feeds one (empty) line.
    void endLine(bool feed) {
        if (m_line.runs.isEmpty() && !feed)
            return;
        m_line.kind = ReceiptPreview::Kind::Text;
        // An empty line got no alignment from appendChar() and takes the current one.
        if (m_line.runs.isEmpty())
            m_line.align = m_align;
        m_lines << m_line;
        m_line = {};
    }

    void addSpecial(ReceiptPreview::Kind kind) {
        ReceiptPreview::Line line;
        line.kind = kind;
        addSpecial(line);
    }
    // Text still waiting in the buffer is printed first, so the special line keeps its place after
    // it.
    void addSpecial(ReceiptPreview::Line line) {
        if (!m_line.runs.isEmpty())
            endLine(true);
        line.align = m_align;
        m_lines << line;
    }

    // Sets all five flags from one byte, so it also overrides what ESC "E" and ESC "-" set before.
    // For example, n = 48 (0x30) gives double height and double width and clears the other three.
    void setPrintMode(int n) {
        m_mode.fontB = n & 0x01;
        m_mode.bold = n & 0x08;
        m_mode.doubleHeight = n & 0x10;
        m_mode.doubleWidth = n & 0x20;
        m_mode.underline = n & 0x80;
    }

    void escape() {
        const int cmd = param();
        int n = 0;
        switch (cmd) {
        case '@':
            m_align = 0;
            m_mode = {};
            m_table = 0;
            break;
        case '!':
            if ((n = param()) >= 0)
                setPrintMode(n);
            break;
        case 'E':
            if ((n = param()) >= 0)
                m_mode.bold = n & 1;
            break;
        case '-':
            // Takes the number as a value or as a digit character: 1, 2, "1" (49) and "2" (50)
            // switch underlining on, 0 and "0" (48) switch it off.
            if ((n = param()) >= 0)
                m_mode.underline = (n & 3) != 0 && n != '0';
            break;
        case 'a':
            if ((n = param()) >= 0)
                m_align = (n >= '0' ? n - '0' : n) % 3;
            break;
        case 't':
            if ((n = param()) >= 0)
                m_table = n;
            break;
        case 'd':
            if ((n = param()) >= 0) {
                // Waiting text uses up the first of the n feeds: with text, n = 3 gives that line
                // and two empty ones, without text three empty ones. With n = 0 waiting text is
                // still ended as a line.
                const bool content = !m_line.runs.isEmpty();
                if (content)
                    endLine(true);
                for (int i = content ? 1 : 0; i < n; ++i)
                    endLine(true);
            }
            break;
        case 'p': { // drawer kick: pin, on time, off time
            param();
            param();
            // Testing the third parameter is enough, because it is -1 whenever an earlier one is
            // missing.
            if (param() >= 0)
                addSpecial(ReceiptPreview::Kind::Drawer);
            break;
        }
        case 'c': // panel and sensor settings: two bytes
            param();
            param();
            break;
        case '2':
        case '<':
            break;
        case -1:
            break;
        default:
            // ESC "=", line spacing, feeds, character sets, rotation ...: one parameter byte.
            param();
            break;
        }
    }

    void groupSeparator() {
        const int cmd = param();
        int n = 0;
        switch (cmd) {
        case 'V': { // cut; the feeding forms carry one more byte
            if ((n = param()) < 0)
                return;
            // The extra byte must be consumed here, or a feed amount of 32 or more would appear as
            // a character on the next line.
            if (n == 65 || n == 66)
                param();
            addSpecial(ReceiptPreview::Kind::Cut);
            break;
        }
        case '!': // character size: width and height multipliers
            if ((n = param()) >= 0) {
                // The upper four bits hold the extra width and the lower four the extra height:
                // 0x10 is double width only, 0x11 both. Larger multipliers are shown as double,
                // since Mode has no more than that. Bold, underline and font stay as they are.
                m_mode.doubleWidth = (n >> 4) > 0;
                m_mode.doubleHeight = (n & 0x0F) > 0;
            }
            break;
        case 'h':
            // A height of 0 is ignored and the previous height stays.
            if ((n = param()) >= 1)
                m_barHeight = n;
            break;
        case 'H':
            // Of the four positions for the digits, 2 (below) and 3 (above and below) count as
            // below, each as a value or as a digit character.
            if ((n = param()) >= 0)
                m_digitsBelow = n == 2 || n == 3 || n == '2' || n == '3';
            break;
        case 'k':
            barcode();
            break;
        case '(':
            extended();
            break;
        case -1:
            break;
        default:
            // GS "f", "w", "B", "L" ...: one parameter byte ("L" and "W" take two, which
            // print nothing either way).
            param();
            if (cmd == 'L' || cmd == 'W')
                param();
            break;
        }
    }

    // Reads the data of GS "k" in either form: types 0 to 6 run up to a NUL, higher types start
    // with a length byte. When the NUL or a part of the announced data is missing, the reading
    // ends and no barcode is added.
    void barcode() {
        const int m = param();
        if (m < 0)
            return;
        QByteArray data;
        if (m <= 6) { // data ends with NUL
            while (has(1) && byte(m_pos) != 0)
                data.append(m_doc.at(m_pos++));
            if (!has(1)) {
                m_pos = m_doc.size();
                return;
            }
            ++m_pos;
        } else { // length byte first
            const int len = param();
            if (len < 0 || !has(len)) {
                m_pos = m_doc.size();
                return;
            }
            data = m_doc.mid(m_pos, len);
            m_pos += len;
        }
        ReceiptPreview::Line line;
        line.kind = ReceiptPreview::Kind::Barcode;
        line.barHeight = m_barHeight;
        line.digitsBelow = m_digitsBelow;
        const QString text = QString::fromLatin1(data);
        // Types 2 and 67 are EAN-13 in the two forms. Other types get no modules, only their data
        // as text.
        if (m == 2 || m == 67)
            line.modules = ReceiptPreview::ean13Modules(text, &line.barcodeText);
        // ean13Modules() leaves the text empty when it refuses the data. The raw data is then
        // shown without bars, so the preview still tells what was sent.
        if (line.barcodeText.isEmpty())
            line.barcodeText = text;
        addSpecial(line);
    }

    // GS "(" with a two-byte length: the printer graphics logo (GS ( L fn 69) is shown, the
    // rest skipped.
    void extended() {
        const int kind = param();
        const int pL = param();
        const int pH = param();
        if (pH < 0)
            return;
        // The low byte comes first: pL = 6 and pH = 1 mean 6 + 256 = 262 bytes.
        const int len = pL + pH * 256;
        if (!has(len)) {
            m_pos = m_doc.size();
            return;
        }
        const QByteArray body = m_doc.mid(m_pos, len);
        // The whole body is skipped whatever the command is, so its data bytes are not read as
        // text or as further commands.
        m_pos += len;
        // The second body byte is the function number and the next two are the key that names the
        // logo, hence at least four bytes. Key bytes 32 and 32 give "Logo 32/32".
        if (kind == 'L' && body.size() >= 4 && body.at(1) == 69) {
            ReceiptPreview::Line line;
            line.kind = ReceiptPreview::Kind::Logo;
            line.logo = QStringLiteral("Logo %1/%2")
                            .arg(static_cast<unsigned char>(body.at(2)))
                            .arg(static_cast<unsigned char>(body.at(3)));
            addSpecial(line);
        }
    }

    void fileSeparator() {
        const int cmd = param();
        if (cmd == 'p') { // stored bit image n, mode m
            const int n = param();
            // The mode byte is not shown, but it must be present for the command to count.
            if (param() < 0)
                return;
            ReceiptPreview::Line line;
            line.kind = ReceiptPreview::Kind::Logo;
            line.logo = QStringLiteral("Logo %1").arg(n);
            addSpecial(line);
        } else if (cmd >= 0 && cmd != '.' && cmd != '&') {
            param();
        }
    }

    // Only a reference, so the document must outlive the Reader. In read() the Reader lives no
    // longer than the call.
    const QByteArray& m_doc;
    qsizetype m_pos = 0;
    int m_align = 0;
    int m_table = 0;
    int m_barHeight = 162;
    bool m_digitsBelow = false;
    ReceiptPreview::Mode m_mode;
    // The line being filled; it moves to m_lines when it ends.
    ReceiptPreview::Line m_line;
    QList<ReceiptPreview::Line> m_lines;
};
} // namespace

QString ReceiptPreview::Line::text() const {
    QString out;
    for (const Run& r : runs)
        out += r.text;
    return out;
}

// Five characters in double width count 10. Double height does not matter here.
int ReceiptPreview::Line::width() const {
    int w = 0;
    for (const Run& r : runs)
        w += static_cast<int>(r.text.size()) * (r.mode.doubleWidth ? 2 : 1);
    return w;
}

// Each call starts with a new Reader, so no mode or alignment carries over from one document to
// the next.
QList<ReceiptPreview::Line> ReceiptPreview::read(const QByteArray& document) {
    return Reader(document).run();
}

QStringList ReceiptPreview::plainText(const QList<Line>& lines) {
    QStringList out;
    for (const Line& l : lines) {
        switch (l.kind) {
        case Kind::Text:
            out << l.text();
            break;
        case Kind::Logo:
            out << QStringLiteral("[%1]").arg(l.logo);
            break;
        case Kind::Barcode:
            out << QStringLiteral("[EAN13 %1]").arg(l.barcodeText);
            break;
        case Kind::Cut:
            out << QStringLiteral("[Schnitt]");
            break;
        case Kind::Drawer:
            out << QStringLiteral("[Kassenlade]");
            break;
        }
    }
    return out;
}

// Weights the digits 1, 3, 1, 3 and so on from the left and fills the sum up to the next multiple
// of ten. For 000000000017 the sum is 1 + 7 * 3 = 22 and the digit is 8. The outer remainder turns
// 10 into 0 when the sum is already a multiple. The text must have at least 12 digits, since the
// positions are read without a check.
int ReceiptPreview::ean13CheckDigit(const QString& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

QList<bool> ReceiptPreview::ean13Modules(const QString& digits, QString* printed) {
    // Cleared before the checks, so an empty text tells the caller that the digits were refused.
    if (printed)
        printed->clear();
    if ((digits.size() != 12 && digits.size() != 13))
        return {};
    // Compares with "0" to "9" because digitValue() also accepts digits of other scripts. After
    // this loop each value is 0 to 9 and can index the pattern tables.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const int check = ean13CheckDigit(digits.left(12));
    if (digits.size() == 13 && digits.at(12).digitValue() != check)
        return {}; // the printer refuses a wrong check digit
    const QString all = digits.left(12) + QString::number(check);
    if (printed)
        *printed = all;
    const auto d = [&all](int i) { return all.at(i).digitValue(); };
    QList<bool> m;
    appendGuard(m, "101");
    // The first digit gets no bars of its own; it shows only in the choice between L and G
    // patterns for the next six. A first digit of 1 has 0x0B, binary 001011, which gives L, L, G,
    // L, G, G.
    const int parity = kParity[static_cast<size_t>(d(0))];
    for (int i = 1; i <= 6; ++i) {
        const bool g = (parity >> (6 - i)) & 1;
        appendPattern(m, g ? kCodeG[static_cast<size_t>(d(i))] : kCodeL[static_cast<size_t>(d(i))]);
    }
    appendGuard(m, "01010");
    for (int i = 7; i <= 12; ++i)
        appendPattern(m, kCodeR[static_cast<size_t>(d(i))]);
    // The modules add up to 3 + 42 + 5 + 42 + 3 = 95.
    appendGuard(m, "101");
    return m;
}

QChar ReceiptPreview::character(unsigned char byte, int table) {
    // The lower half is the same in all the tables; the two arrays hold only the upper half, so
    // byte 0x84 reads entry 4.
    if (byte < 0x80)
        return QLatin1Char(static_cast<char>(byte));
    if (table == 16)
        return Cp1252::decode(QByteArray(1, static_cast<char>(byte))).at(0);
    const auto& t = table == 2 ? kPc850 : kPc437;
    return QChar(t[static_cast<size_t>(byte - 0x80)]);
}
