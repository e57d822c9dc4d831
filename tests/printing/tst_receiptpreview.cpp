// The receipt preview reads the raw document that goes to the printer and tells what lands on
// paper; the widget draws it. Cases are byte strings as the till's documents hold them.
#include "TestHome.h"
#include "printing/ReceiptPreview.h"
#include "printing/TestReceipt.h"
#include "printing/windows/ReceiptPreviewWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>

Q_DECLARE_METATYPE(ReceiptPreview::Mode)

namespace {
// Test bytes are written as hex so that NUL and other unprintable parameters survive: a plain C
// literal appended to a QByteArray would end at its first zero byte.
QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Decodes the 95 modules back to digits with the symbol's own rules: the six left digits carry
// odd (L) or even (G) parity, whose pattern gives the first digit.
QString decodeEan13(const QList<bool>& m) {
    // The layout is 3 guard modules, 6 x 7 for the left half, 5 in the middle, 6 x 7 for the right
    // half and 3 at the end, 95 in all. The check also keeps every at() below in range.
    if (m.size() != 95)
        return {};
    const auto pattern = [&m](int start) {
        // The leftmost module becomes the highest of seven bits, so light, light, light, dark,
        // dark, light, dark reads as 0001101 = 0x0D.
        int v = 0;
        for (int i = 0; i < 7; ++i)
            v = v * 2 + (m.at(start + i) ? 1 : 0);
        return v;
    };
    // The index is the digit. The G patterns and those of the right half are computed from this
    // table, which keeps the test apart from whatever tables the preview uses.
    static const int L[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
    QString digits;
    QString parity;
    for (int i = 0; i < 6; ++i) {
        const int p = pattern(3 + i * 7);
        // If no pattern fits, "-1" goes into the digits but no letter into the parity. The parity
        // is then shorter than six, matches no entry below, and the result is empty.
        int found = -1;
        for (int d = 0; d < 10; ++d) {
            if (p == L[d])
                found = d, parity += 'L';
            // G is the mirror image of the complement of L.
            int g = 0;
            // Bit b of the complement moves to place 6 - b. For digit 0: 0001101 becomes 1110010,
            // mirrored 0100111. L patterns have an odd number of dark modules and G patterns an
            // even one, so a pattern never fits both.
            for (int b = 0; b < 7; ++b)
                g |= (((~L[d]) >> b) & 1) << (6 - b);
            if (p == g)
                found = d, parity += 'G';
        }
        digits += QString::number(found);
    }
    for (int i = 0; i < 6; ++i) {
        // The right half starts at 3 + 42 + 5 = 50. Its patterns are the complements of L; the
        // mask 0x7F cuts the inverted int back to seven bits. A pattern that fits none adds no
        // digit, so the result comes out too short and the comparison fails.
        const int p = pattern(50 + i * 7);
        for (int d = 0; d < 10; ++d)
            if (p == (~L[d] & 0x7F))
                digits += QString::number(d);
    }
    // The thirteenth digit has no bars of its own: its value is the index of the left half's
    // parity pattern. 4006381333931 has LGLLGG on the left, which is entry 4.
    static const char* parities[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                       "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    for (int d = 0; d < 10; ++d)
        if (parity == QLatin1String(parities[d]))
            return QString::number(d) + digits;
    return {};
}
} // namespace

// QTest runs each private slot as a test of its own and fills its table from the slot of the same
// name with _data. Each test builds its own input, so their order does not matter.
class TstReceiptPreview : public QObject {
    Q_OBJECT

private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("text and LF") << hex("1b40") + "Hallo\n" << QStringList{"Hallo"};
        QTest::newRow("CR LF ends one line") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("umlauts in PC437")
            << hex("1b401b3d01") + "Gr" + hex("94e1") + "e " + hex("8e0a")
            << QStringList{"Größe Ä"};
        QTest::newRow("ESC = selects the printer") << hex("1b3d01") + "x\n" << QStringList{"x"};
        QTest::newRow("PC850 table") << hex("1b7402") + hex("9b9d0a") << QStringList{"øØ"};
        QTest::newRow("WPC1252 table") << hex("1b7410") + hex("e4800a") << QStringList{"ä€"};
        // The same byte 9b is read before and after the reset and comes out as ø, then ¢. Text
        // collected before ESC @ stays in the line.
        QTest::newRow("ESC @ resets the table")
            << hex("1b7402") + hex("9b") + hex("1b40") + hex("9b0a") << QStringList{"ø¢"};
        // The first of the three feeds ends the line "a", so only two blank lines follow it.
        QTest::newRow("ESC d feeds lines") << "a" + hex("1b6403") + "b\n"
                                           << QStringList{"a", "", "", "b"};
        QTest::newRow("ESC d on an empty buffer") << hex("1b6401") << QStringList{""};
        QTest::newRow("stored logo") << hex("1c700500") << QStringList{"[Logo 5]"};
        // The length bytes 06 00 announce six bytes. The two 20 among them are the logo's key
        // codes, shown as decimal 32/32.
        QTest::newRow("printer graphics logo")
            << hex("1d284c0600304520200101") << QStringList{"[Logo 32/32]"};
        // Only 12 digits are sent; the preview adds the check digit. 20 from the odd places plus 3
        // x 23 from the even ones is 89, so 1 is missing to 90. The zero byte ends the digits.
        QTest::newRow("EAN-13 of 12 digits")
            << hex("1d6864") + hex("1d4802") + hex("1d6b02") + "400638133393" + hex("00")
            << QStringList{"[EAN13 4006381333931]"};
        QTest::newRow("feed and cut") << "x\n" + hex("1d564200") << QStringList{"x", "[Schnitt]"};
        QTest::newRow("plain cut") << hex("1d5600") << QStringList{"[Schnitt]"};
        // The parameters 3c and 78 are also the characters "<" and "x"; they must be swallowed
        // with the command and not show up as text.
        QTest::newRow("drawer kick") << hex("1b70003c78") << QStringList{"[Kassenlade]"};
        QTest::newRow("text before a cut prints first")
            << "x" + hex("1d5601") << QStringList{"x", "[Schnitt]"};
        QTest::newRow("cut off command") << "x\n" + hex("1b") << QStringList{"x"};
        // Without the closing zero byte the barcode is incomplete: neither a barcode nor its
        // digits as text may appear.
        QTest::newRow("cut off barcode") << hex("1d6b02") + "4006" << QStringList{};
        // Six bytes are announced and none follow, so the reader must stop at the end of the data.
        QTest::newRow("cut off graphics") << hex("1d284c0600") << QStringList{};
        QTest::newRow("last line without LF") << QByteArray("Ende") << QStringList{"Ende"};
    }
    void read() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(ReceiptPreview::plainText(ReceiptPreview::read(bytes)), lines);
    }

    // The last column is the line's width in character cells: a double width character counts two,
    // so "ab" is 4 wide. Double height and font B leave the count alone.
    void printModes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("doubleHeight");
        QTest::addColumn<bool>("doubleWidth");
        QTest::addColumn<bool>("fontB");
        QTest::addColumn<int>("width");
        QTest::newRow("normal") << QByteArray("ab\n") << 0 << false << false << false << false << 2;
        // The default header font 33: font B, double width; centred (ESC a 1).
        QTest::newRow("header 33 centred") << hex("1b6101") + hex("1b2121") + "ab\n"
                                           << 1 << false << false << true << true << 4;
        QTest::newRow("footer 8 right") << hex("1b6102") + hex("1b2108") + "ab\n"
                                        << 2 << true << false << false << false << 2;
        QTest::newRow("double height") << hex("1b2110") + "ab\n"
                                       << 0 << false << true << false << false << 2;
        QTest::newRow("ESC E bold") << hex("1b4501") + "ab\n"
                                    << 0 << true << false << false << false << 2;
        // 0x11 sets both halves of the size byte, so height and width double together.
        QTest::newRow("GS ! size") << hex("1d2111") + "ab\n"
                                   << 0 << false << true << true << false << 4;
        // The parameter may be the character '1' (0x31) as well as the byte 1.
        QTest::newRow("ESC a '1'") << hex("1b6131") + "ab\n"
                                   << 1 << false << false << false << false << 2;
    }
    void printModes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, align);
        QFETCH(bool, bold);
        QFETCH(bool, doubleHeight);
        QFETCH(bool, doubleWidth);
        QFETCH(bool, fontB);
        QFETCH(int, width);
        const auto lines = ReceiptPreview::read(bytes);
        // QCOMPARE leaves the test when it fails, so first() below is never called on an empty
        // list.
        QCOMPARE(lines.size(), 1);
        const ReceiptPreview::Line& l = lines.first();
        QCOMPARE(l.align, align);
        QCOMPARE(l.runs.size(), 1);
        QCOMPARE(l.runs.first().mode.bold, bold);
        QCOMPARE(l.runs.first().mode.doubleHeight, doubleHeight);
        QCOMPARE(l.runs.first().mode.doubleWidth, doubleWidth);
        QCOMPARE(l.runs.first().mode.fontB, fontB);
        QCOMPARE(l.width(), width);
    }

    // A mode change inside a line makes a new run; ESC ! 0 goes back to normal.
    void runsWithinALine() {
        // 0x30 is double height 0x10 plus double width 0x20. The text splits at both mode changes
        // into " Summe EUR:", "11,00" and "!".
        const auto lines =
            ReceiptPreview::read(" Summe EUR:" + hex("1b2130") + "11,00" + hex("1b2100") + "!\n");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().runs.size(), 3);
        QCOMPARE(lines.first().runs.at(1).text, QString("11,00"));
        QVERIFY(lines.first().runs.at(1).mode.doubleWidth);
        QVERIFY(!lines.first().runs.at(2).mode.doubleWidth);
        QCOMPARE(lines.first().text(), QString(" Summe EUR:11,00!"));
    }

    void ean13_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("printed"); // "" = refused
        QTest::newRow("12 digits") << "400638133393"
                                   << "4006381333931";
        QTest::newRow("13 with right check") << "5901234123457"
                                             << "5901234123457";
        QTest::newRow("13 with wrong check") << "5901234123458"
                                             << "";
        // A sum of 0 needs the check digit 0; a plain 10 minus the remainder would give 10.
        QTest::newRow("zeros") << "000000000000"
                               << "0000000000000";
        // The odd places add up to 7 and the even ones to 3, so 7 + 3 x 3 = 16 and the check digit
        // is 4.
        QTest::newRow("voucher code") << "200000420110"
                                      << "2000004201104";
        QTest::newRow("letters") << "40063813339A"
                                 << "";
        QTest::newRow("too short") << "12345"
                                   << "";
    }
    void ean13() {
        QFETCH(QString, digits);
        QFETCH(QString, printed);
        QString got;
        // A refused code must leave both results empty, the modules and the printed digits.
        const QList<bool> modules = ReceiptPreview::ean13Modules(digits, &got);
        QCOMPARE(got, printed);
        if (printed.isEmpty()) {
            QVERIFY(modules.isEmpty());
            return;
        }
        QCOMPARE(modules.size(), 95);
        QCOMPARE(decodeEan13(modules), printed);
    }

    // What the preview shows is read from the very bytes the printer receives: the test
    // receipt sent to a file printer reads the same as the document the preview is given.
    void previewShowsWhatIsSent() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QFile header(t.path("data/bon_header.ini"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        // The literal is split after \xDF because the "e" that follows is a hex digit and would be
        // taken into the escape.
        header.write("Laden\r\nStra\xDF"
                     "e 1");
        // Closing flushes the header to disk before the receipt, which reads it, is built.
        header.close();
        const QString out = t.path("data/bon.prn");
        QCOMPARE(TestReceipt::print(t.session, 1, "file:" + out), TestReceipt::Outcome::Printed);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray sent = f.readAll();
        ReceiptPreviewWidget w;
        w.setDocument(TestReceipt::build(t.session, 1), 42);
        QCOMPARE(ReceiptPreview::plainText(w.lines()),
                 ReceiptPreview::plainText(ReceiptPreview::read(sent)));
        const QStringList text = ReceiptPreview::plainText(w.lines());
        QVERIFY(text.contains(QString(42, '-')));
        QVERIFY(text.contains("Laden"));
        QVERIFY(text.contains("Straße 1")); // ß goes out as 225, which is ß in PC437
        QVERIFY(text.contains("MwSt.%  Brutto   Netto   Steuer"));
        QCOMPARE(text.last(), QString("[Schnitt]"));
        // The header font 33 is double width: the widget draws it so.
        bool wide = false;
        for (const auto& l : w.lines())
            for (const auto& r : l.runs)
                wide = wide || r.mode.doubleWidth;
        QVERIFY(wide);
    }

    // The widget draws a paper strip as wide as the columns, with black bars for a barcode.
    void widgetDraws() {
        ReceiptPreviewWidget w;
        // Text, barcode and cut are one line each, hence the three lines checked next. The barcode
        // takes the current centring.
        w.setDocument(hex("1b6101") + "Leergut-Bon:\n" + hex("1d6b02") + "400638133393" +
                          hex("00") + hex("1d564200"),
                      42);
        QCOMPARE(w.lines().size(), 3);
        QVERIFY(w.sizeHint().width() >= 42 * 5);
        QVERIFY(w.accessibleDescription().contains("[EAN13 4006381333931]"));
        // Assistive technology reads the lines through the text interface and as the value.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&w);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QString("Bonvorschau"));
        QAccessibleTextInterface* text = a->textInterface();
        QVERIFY(text);
        const QString read = text->text(0, text->characterCount());
        QCOMPARE(read.split('\n'), ReceiptPreview::plainText(w.lines()));
        QVERIFY(read.startsWith("Leergut-Bon:\n"));
        QCOMPARE(a->text(QAccessible::Value), read);
        // grab() renders the widget without showing it on a screen.
        const QImage img = w.grab().toImage();
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 64 ? 1 : 0;
        // 30 bars of at least 2 pixels each and some text.
        QVERIFY2(dark > 30 * 2 * 24, qPrintable(QString::number(dark)));
        ReceiptPreviewDialog d("x\n", 42, "Bonvorschau");
        QCOMPARE(d.preview()->lines().size(), 1);
    }
};

// Widgets need a QApplication, which QTEST_MAIN sets up here.
QTEST_MAIN(TstReceiptPreview)
#include "tst_receiptpreview.moc"
