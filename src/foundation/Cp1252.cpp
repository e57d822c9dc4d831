#include "foundation/Cp1252.h"

namespace {
// Unicode code points of the bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

int Cp1252::byteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return 0x80 + i;
    // The five unassigned bytes are read as the control characters of the same number, so
    // they go back out as the byte they came from.
    if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
        return u;
    return -1;
}

QByteArray Cp1252::encode(const QString& text) {
    // Written in place: settings files and check values go through here on every receipt.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *p++ = char(u);
            continue;
        }
        const int b = byteOf(c);
        *p++ = b < 0 ? '?' : char(b);
    }
    return out;
}

bool Cp1252::canEncode(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80 && byteOf(c) < 0)
            return false;
    return true;
}

QString Cp1252::decode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            *p++ = QChar(kHigh[b - 0x80]);
        else
            *p++ = QChar(char16_t(b));
    }
    return out;
}
