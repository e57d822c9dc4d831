/*
 * Scrambles text by mixing each code with its neighbours, and reverses it by running the same
 * mixing backwards. decipher() takes the four passes in opposite order and each loop in opposite
 * direction, so every step meets the neighbour values it had when enciphering and its XOR cancels
 * out. A change to one function therefore needs its mirror in the other. A wrong key gives
 * different text, not an error.
 */
#include "foundation/SettingsCipher.h"

#include "foundation/Cp1252.h"

#include <QByteArray>

namespace {
// Pass keys derived from the caller's key: key modulo a constant plus a constant.
int passKey(int key, int pass) {
    // Key 100 gives the pass keys 6, 16, 24 and 32. Changing a constant makes values already
    // stored unreadable.
    static constexpr int kMod[4] = {97, 89, 83, 79};
    static constexpr int kAdd[4] = {3, 5, 7, 11};
    // In 64 bits, so that the most negative key has a magnitude too.
    const qint64 k = key < 0 ? -qint64(key) : qint64(key);
    return int(k % kMod[pass]) + kAdd[pass];
}

// c is 1-based in the description; here index i = k - 1.
void step(char* c, int k, int m, int j, int kp) {
    // Position k must differ from m and j: the step can be undone only while both neighbours keep
    // their values.
    const auto cm = static_cast<unsigned char>(c[m - 1]);
    const auto cj = static_cast<unsigned char>(c[j - 1]);
    c[k - 1] = char(static_cast<unsigned char>(c[k - 1]) ^ cm ^ ((kp * cj) % 256));
}
} // namespace

QString SettingsCipher::encipher(const QString& plain, int key) {
    QByteArray c = Cp1252::encode(plain);
    const int n = int(c.size());
    char* d = c.data();
    const int k1 = passKey(key, 0), k2 = passKey(key, 1), k3 = passKey(key, 2),
              k4 = passKey(key, 3);
    // Worked example with "AB" and key 1, so k1 = 4 and k2 = 6: this pass turns 66 into 66 ^ 65 ^
    // 4 = 7, the next turns 65 into 65 ^ 7 ^ 42 = 108. The last two passes need three codes and do
    // nothing, so the result is "108007".
    for (int k = 2; k <= n; ++k)
        step(d, k, k - 1, k - 1, k1);
    for (int k = n - 1; k >= 1; --k)
        step(d, k, k + 1, k + 1, k2);
    for (int k = 3; k <= n; ++k)
        step(d, k, k - 2, k - 1, k3);
    for (int k = n - 2; k >= 1; --k)
        step(d, k, k + 2, k + 1, k4);
    // Three decimal digits per byte.
    QString out(qsizetype(n) * 3, Qt::Uninitialized);
    QChar* p = out.data();
    for (char ch : c) {
        const int v = static_cast<unsigned char>(ch);
        *p++ = QChar(char16_t(u'0' + v / 100));
        *p++ = QChar(char16_t(u'0' + v / 10 % 10));
        *p++ = QChar(char16_t(u'0' + v % 10));
    }
    return out;
}

QString SettingsCipher::decipher(const QString& enciphered, int key) {
    if (enciphered.size() % 3 != 0)
        return {};
    QByteArray c;
    for (qsizetype i = 0; i < enciphered.size(); i += 3) {
        bool ok = false;
        const QString digits = enciphered.mid(i, 3);
        // toInt() alone would also take a sign or blanks, and isDigit() accepts digits of other
        // scripts, so both tests are needed.
        for (QChar d : digits)
            if (!d.isDigit() || d.unicode() > '9')
                return {};
        const int v = digits.toInt(&ok);
        if (!ok || v > 255)
            return {};
        c.append(char(v));
    }
    const int n = int(c.size());
    char* d = c.data();
    const int k1 = passKey(key, 0), k2 = passKey(key, 1), k3 = passKey(key, 2),
              k4 = passKey(key, 3);
    for (int k = 1; k <= n - 2; ++k)
        step(d, k, k + 2, k + 1, k4);
    for (int k = n; k >= 3; --k)
        step(d, k, k - 2, k - 1, k3);
    for (int k = 1; k <= n - 1; ++k)
        step(d, k, k + 1, k + 1, k2);
    for (int k = n; k >= 2; --k)
        step(d, k, k - 1, k - 1, k1);
    return Cp1252::decode(c);
}
