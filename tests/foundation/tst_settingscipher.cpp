/*
 * Tests the cipher for stored settings from three sides: enciphering and deciphering must undo
 * each other, the output must equal fixed vectors, and malformed text must be rejected. The round
 * trip alone would still pass if both directions changed in the same way; the vectors catch that.
 * The enciphered form is a string of decimal digits, three for each character.
 */
#include "foundation/ConfigDefaults.h"
#include "foundation/SettingsCipher.h"

#include <QRegularExpression>
#include <QTest>

class TstSettingsCipher : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("key");
        // Zero, a negative key and the largest int stand beside the two default keys, so key
        // arithmetic is tried at its edges.
        for (int key : {0, 1, ConfigDefaults::kDefaultDatabaseKey,
                        ConfigDefaults::kDefaultProtocolKey, -77, 2147483647}) {
            for (const char* p : {"a", "ab", "abc", "abcd", "Lg7kW2pQ", "5032024140734"})
                QTest::addRow("%s key %d", p, key) << QString::fromLatin1(p) << key;
        }
        QTest::newRow("umlauts and euro") << QString::fromUtf8("Grüße €") << 5179;
        QTest::newRow("all equal") << QString(40, QLatin1Char('x')) << 5179;
        // Codes below 32 and above 126 must survive too, not just printable text.
        QTest::newRow("control and high codes") << QString::fromLatin1("\x01\x7f\xff\xa0") << 9;
        QTest::newRow("empty") << QString() << 5179;
    }
    void roundTrip() {
        QFETCH(QString, plain);
        QFETCH(int, key);
        const QString c = SettingsCipher::encipher(plain, key);
        // The length is fixed by the plain text: "abc" becomes nine digits, and an empty text
        // stays empty, which the pattern below accepts as well.
        QCOMPARE(c.size(), 3 * plain.size());
        QVERIFY(QRegularExpression("^[0-9]*$").match(c).hasMatch());
        // Each group of three digits is one byte, hence the limit of 255.
        for (qsizetype i = 0; i < c.size(); i += 3)
            QVERIFY(c.mid(i, 3).toInt() <= 255);
        QCOMPARE(SettingsCipher::decipher(c, key), plain);
    }

    // Vectors computed by settings_cipher_vectors.py beside this test, which implements the
    // cipher on its own: a change that would make the passwords in existing installations'
    // config.ini unreadable fails here.
    void knownAnswers_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("enciphered");
        QTest::newRow("a key 5179") << QString::fromUtf8("a") << 5179 << "097";
        QTest::newRow("ab key 5179") << QString::fromUtf8("ab") << 5179 << "055138";
        QTest::newRow("abc key 5179") << QString::fromUtf8("abc") << 5179 << "134155099";
        QTest::newRow("Lg7kW2pQ key 5179")
            << QString::fromUtf8("Lg7kW2pQ") << 5179 << "241176236071212253212216";
        QTest::newRow("Lg7kW2pQ key 2683")
            << QString::fromUtf8("Lg7kW2pQ") << 2683 << "175080190041026245148228";
        QTest::newRow("5032024140734 key 2683") << QString::fromUtf8("5032024140734") << 2683
                                                << "255035083002006081017056006115014216091";
        // Seven characters give 21 digits: ü, ß and € take one byte each, not their longer UTF-8
        // forms.
        QTest::newRow("Grüße € key 8147")
            << QString::fromUtf8("Grüße €") << 8147 << "100190181167033189212";
        QTest::newRow("geheim key 0") << QString::fromUtf8("geheim") << 0 << "223184148203001238";
        QTest::newRow("geheim key -77")
            << QString::fromUtf8("geheim") << -77 << "022221195051018163";
        QTest::newRow("geheim key 2147483647")
            << QString::fromUtf8("geheim") << 2147483647 << "247200036202093218";
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // before the minus is applied.
        QTest::newRow("geheim key -2147483648")
            << QString::fromUtf8("geheim") << int(-2147483647 - 1) << "090048041128107175";
    }
    void knownAnswers() {
        QFETCH(QString, plain);
        QFETCH(int, key);
        QFETCH(QString, enciphered);
        QCOMPARE(SettingsCipher::encipher(plain, key), enciphered);
        QCOMPARE(SettingsCipher::decipher(enciphered, key), plain);
    }

    void scrambles() {
        const QString plain = QStringLiteral("Lg7kW2pQ");
        const QString a = SettingsCipher::encipher(plain, 5179);
        QVERIFY(a != SettingsCipher::encipher(plain, 2683)); // each use has its own key
        // A wrong key is not reported as an error; the result is merely a different text.
        QVERIFY(SettingsCipher::decipher(a, 2683) != plain);
        // Not the plain codes.
        QVERIFY(a != QStringLiteral("076103055107087050112081"));
    }

    void invalidForms_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("length not a multiple of 3") << "0761";
        QTest::newRow("letters") << "07a103";
        QTest::newRow("above 255") << "256";
        // A sign or a blank passes QString::toInt, so checking the converted number alone would
        // let "-01" or " 01" through. The digits themselves have to be checked.
        QTest::newRow("sign") << "-01";
        QTest::newRow("blank") << " 01";
        // These are Arabic-Indic digits. QChar::isDigit accepts them, so the check has to be
        // limited to 0 to 9.
        QTest::newRow("other digits") << QString::fromUtf8("١٢٣");
    }
    void invalidForms() {
        QFETCH(QString, text);
        // Rejected text yields an empty string, the same result as an enciphered empty text, so a
        // caller cannot tell the two apart by the result.
        QCOMPARE(SettingsCipher::decipher(text, 5179), QString());
    }
};

QTEST_GUILESS_MAIN(TstSettingsCipher)
#include "tst_settingscipher.moc"
