/*
 * Checks how printer settings and receipt text become the raw bytes for a receipt printer, from
 * single code strings up to a framed document. The small steps are tested with tables: code groups
 * to bytes, text through the substitution lists, paper width to separator length. A RawDocument is
 * then built from a PrinterSlot and a substitution map, its calls add their output in call order,
 * and the result is compared as hex. The last tests write a text file and settings into a TestHome
 * of their own and read them back. The tests share nothing but the constant default map.
 */
#include "TestHome.h"
#include "printing/CharSubstitutions.h"
#include "printing/CodesToBytes.h"
#include "printing/PrinterSlot.h"
#include "printing/RawDocument.h"
#include "printing/ReadTextFile.h"

#include <QFile>
#include <QTest>

namespace {
// The two lists pair up by position, with | between entries: the seventh character ß belongs to
// the seventh code 225, which shows up as e1 in the expected hex. A character added without a code
// at the same position makes the lists unequal, and then nothing is substituted.
const CharSubstitutions kDefaultMap{QStringLiteral("Ä|ä|Ö|ö|Ü|ü|ß|€"),
                                    QStringLiteral("142|132|153|148|154|129|225|238")};
}

// Qt Test runs the private slots as tests and fills the table of a test from the slot of the same
// name ending in _data. Only the names tie the two together, so rename both at once. Each QFETCH
// must repeat a column's name and type exactly, which is checked at run time and not by the
// compiler.
class TstRawCodes : public QObject {
    Q_OBJECT
private slots:
    // An empty result and a refused string are different outcomes here: the "empty" row is valid
    // and gives no bytes, while rows with valid set to false must give no value at all.
    void codesToBytes_data() {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("initialise") << "(27)(64)" << true << QByteArray("1b40");
        QTest::newRow("drawer") << "(&H1B)(&H70)(&H0)(60)(120)" << true << QByteArray("1b70003c78");
        QTest::newRow("cutter") << "(29)(&H56)(66)(&H0)" << true << QByteArray("1d564200");
        QTest::newRow("empty") << "" << true << QByteArray();
        // A group without its closing bracket is left out without making the string invalid, so
        // (27) still gives 1b and the 64 is lost. An empty but closed group, as in "(27)()",
        // refuses the whole string instead.
        QTest::newRow("unclosed last group") << "(27)(64" << true << QByteArray("1b");
        // Blanks around and inside the brackets are ignored, and the hex prefix is accepted in
        // lower case too: 27 and &h1b both give 1b.
        QTest::newRow("blanks") << " ( 27 ) (&h1b ) " << true << QByteArray("1b1b");
        QTest::newRow("linefeed") << "(&HA)" << true << QByteArray("0a");
        QTest::newRow("255") << "(255)" << true << QByteArray("ff");
        // A group must fit one byte, 0 to 255. The valid (27) before it is not returned on its
        // own: one bad group refuses the whole string.
        QTest::newRow("256") << "(27)(256)" << false << QByteArray();
        QTest::newRow("negative") << "(-1)" << false << QByteArray();
        QTest::newRow("word") << "(ESC)(64)" << false << QByteArray();
        QTest::newRow("empty group") << "(27)()" << false << QByteArray();
        QTest::newRow("bad hex") << "(&HXY)" << false << QByteArray();
    }
    void codesToBytes() {
        QFETCH(QString, codes);
        QFETCH(bool, valid);
        QFETCH(QByteArray, hex);
        const auto bytes = CodesToBytes(codes);
        // QCOMPARE leaves the test function on a mismatch, so the dereference below is reached
        // only when a value exists.
        QCOMPARE(bytes.has_value(), valid);
        if (valid)
            QCOMPARE(bytes->toHex(), hex);
    }

    // The usable column is separate from the bytes because a map that is not usable still yields
    // output: the text then goes through without substitution, as c4 for Ä instead of 8e.
    void mapSpecialChars_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QByteArray>("hex");
        // Traced through the map: ö is 148 or 94, ß is 225 or e1, Ä is 142 or 8e. The letters G,
        // r, e and the blank are in no entry and keep their own codes.
        QTest::newRow("defaults") << "Größe Ä" << kDefaultMap.chars << kDefaultMap.codes << true
                                  << QByteArray("477294e165208e");
        QTest::newRow("euro and ü")
            << "€ü" << kDefaultMap.chars << kDefaultMap.codes << true << QByteArray("ee81");
        // é is in no entry, so it falls back to its cp1252 byte e9.
        QTest::newRow("other text as cp1252")
            << "é a" << kDefaultMap.chars << kDefaultMap.codes << true << QByteArray("e92061");
        // An entry may be longer than one character and is replaced as a unit: both "ab" become
        // the single byte 136, which is 88, and the hyphen between them stays 2d.
        QTest::newRow("entry of two characters") << "ab-ab"
                                                 << "ab"
                                                 << "136" << true << QByteArray("882d88");
        // Entries apply in list order over the whole text; a byte put in is not matched again.
        QTest::newRow("list order") << "aab"
                                    << "ab|a"
                                    << "1|2" << true << QByteArray("0201");
        // Lists that do not fit substitute nothing; the text itself is still printed.
        QTest::newRow("unequal lists") << "Äx"
                                       << "Ä|ä"
                                       << "142" << false << QByteArray("c478");
        // 300 does not fit a byte, so the map counts as not usable and Ä keeps its cp1252 byte c4.
        QTest::newRow("code out of range") << "Äx"
                                           << "Ä"
                                           << "300" << false << QByteArray("c478");
        QTest::newRow("code not a number") << "x"
                                           << "Ä"
                                           << "AE" << false << QByteArray("78");
        // Two empty lists are a valid way to switch substitution off, so the map stays usable and
        // reports no problem.
        QTest::newRow("both lists empty") << "Ä"
                                          << ""
                                          << "" << true << QByteArray("c4");
        // Control characters from data never reach the printer; a substituted byte may be one.
        QTest::newRow("ESC p in a kind name")
            << QString::fromLatin1("Kiste\x1bp\x00\x19\xfa", 10) << kDefaultMap.chars
            << kDefaultMap.codes << true << QByteArray("4b6973746570fa");
        // Tab, DEL and 1d are dropped without a blank in their place, so a and b end up side by
        // side. CR and LF are the control characters that stay, because they end lines.
        QTest::newRow("controls removed, CR LF kept")
            << QString::fromLatin1("a\tb\r\nc\x7f\x1d") << kDefaultMap.chars << kDefaultMap.codes
            << true << QByteArray("61620d0a63");
        QTest::newRow("code may be a control byte") << "§"
                                                    << "§"
                                                    << "27" << true << QByteArray("1b");
    }
    void mapSpecialChars() {
        QFETCH(QString, text);
        QFETCH(QString, chars);
        QFETCH(QString, codes);
        QFETCH(bool, usable);
        QFETCH(QByteArray, hex);
        const CharSubstitutions map{chars, codes};
        QCOMPARE(MapSpecialChars(text, map).toHex(), hex);
        QCOMPARE(map.isUsable(), usable);
        // The problem text and the usable flag must agree: the text is empty exactly when the map
        // can be used.
        QCOMPARE(map.problem().isEmpty(), usable);
    }

    // The rows fit half the paper width plus 4: 76 gives 38 + 4 = 42 and 58 gives 29 + 4 = 33. For
    // 81 the sum is 44.5, which goes to the even 44. 2000 would give 1004 and is held at 500. Text
    // that is no number gives 0, so no separator is drawn.
    void separatorLength_data() {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("length");
        QTest::newRow("76") << "76" << 42;
        QTest::newRow("80") << "80" << 44;
        QTest::newRow("58") << "58" << 33;
        QTest::newRow("81 rounds half to even") << "81" << 44;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("not a number") << "breit" << 0;
        QTest::newRow("2000 mm clamped") << "2000" << 500;
    }
    void separatorLength() {
        QFETCH(QString, paper);
        QFETCH(int, length);
        QCOMPARE(PrinterSlot::separatorLength(paper), length);
    }

    // Two kinds of logo command compete here. With both key codes set, the 1d284c form is sent and
    // bonLogo and modus play no part. Otherwise the 1c70 form carries bonLogo and then modus, as
    // in 1c700500 for image 5 and mode 0.
    void logo_data() {
        QTest::addColumn<QString>("epson1");
        QTest::addColumn<QString>("epson2");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("bonLogo");
        QTest::addColumn<QString>("modus");
        QTest::addColumn<QByteArray>("hex");
        // The key codes 32 and 32 become 20 20. Empty x and y count as 1, which gives the closing
        // 01 01.
        QTest::newRow("graphics, x y empty") << "32"
                                             << "32"
                                             << ""
                                             << ""
                                             << "0"
                                             << "3"
                                             << QByteArray("1d284c06003045202001"
                                                           "01");
        QTest::newRow("graphics, doubled") << "1"
                                           << "2"
                                           << "2"
                                           << "2"
                                           << "5"
                                           << "0" << QByteArray("1d284c0600304501020202");
        // A single key code is not enough for the graphics form, so the stored image is sent as if
        // both were empty.
        QTest::newRow("only one key code") << "32"
                                           << ""
                                           << ""
                                           << ""
                                           << "5"
                                           << "0" << QByteArray("1c700500");
        QTest::newRow("stored image 5") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "5"
                                        << "0" << QByteArray("1c700500");
        QTest::newRow("stored image 0 still sent") << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "0"
                                                   << "3" << QByteArray("1c700003");
        QTest::newRow("kein") << ""
                              << ""
                              << ""
                              << ""
                              << "kein"
                              << "3" << QByteArray();
        QTest::newRow("not a number") << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "Logo"
                                      << "3" << QByteArray();
        // A key code that is filled in but not a number does not fall back to stored image 5.
        // Nothing is sent, unlike the row with one code left empty.
        QTest::newRow("bad key code drops logo") << "x"
                                                 << "32"
                                                 << ""
                                                 << ""
                                                 << "5"
                                                 << "0" << QByteArray();
    }
    void logo() {
        QFETCH(QString, epson1);
        QFETCH(QString, epson2);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, bonLogo);
        QFETCH(QString, modus);
        QFETCH(QByteArray, hex);
        // Only the logo fields are set, and logo() is called without frameStart() or frameEnd(),
        // so the expected hex holds the logo command alone.
        PrinterSlot slot;
        slot.epsonLogo1 = epson1;
        slot.epsonLogo2 = epson2;
        slot.epsonLogoX = x;
        slot.epsonLogoY = y;
        slot.bonLogo = bonLogo;
        slot.bonLogoModus = modus;
        RawDocument doc(slot, kDefaultMap, false);
        doc.logo();
        QCOMPARE(doc.bytes().toHex(), hex);
    }

    // The stored numbers are not the printer's own: right is stored as 1 but sent as 2, and centre
    // is stored as 2 but sent as 1. Passing the stored value straight through would swap the two.
    void alignment_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("byte");
        QTest::newRow("0 left") << "0" << 0;
        QTest::newRow("1 right") << "1" << 2;
        QTest::newRow("2 centre") << "2" << 1;
        QTest::newRow("unknown prints left") << "3" << 0;
        QTest::newRow("empty prints left") << "" << 0;
    }
    void alignment() {
        QFETCH(QString, stored);
        QFETCH(int, byte);
        QCOMPARE(AlignmentByte(stored), byte);
    }

    // A piece that cannot be built disappears alone; its neighbours stay.
    void badPiecesDropOnlyThemselves() {
        // This slot mixes good and bad settings on purpose, so that one document shows what is
        // left out and what remains around it.
        PrinterSlot slot;
        slot.initializes = QStringLiteral("(27)(640)"); // out of range
        slot.linefeed = QStringLiteral("(10)");
        slot.cutter = QStringLiteral("(29)(86)(66)(0)");
        slot.paper = QStringLiteral("10"); // 9 characters
        RawDocument doc(slot, CharSubstitutions{QStringLiteral("Ä|ä"), QStringLiteral("142")},
                        true);
        doc.frameStart();                    // Initializes dropped, ESC = 1 stays
        doc.appendLine(QStringLiteral("x")); // unequal lists: printed without substitution
        // 300 is beyond a byte, so the whole command is left out, including its ESC and "!". The
        // next call with (8) gives 1b2108.
        doc.escDecimal('!', QStringLiteral("300"));
        doc.escCodes('!', QStringLiteral("(8)"));
        // An empty or cut-off title font sends no ESC "!" at all: a bare ESC "!" would take
        // the next text byte as its parameter.
        doc.escCodes('!', QString());
        doc.escCodes('!', QStringLiteral("(8"));
        doc.appendText(QStringLiteral("T"));
        // Barcode digits from data lose their control bytes; the NUL end stays the only one.
        doc.ean13(100, 1,
                  QByteArray("12\x1bp\x00"
                             "3",
                             6));
        doc.frameEnd();
        // In hex, the line x is 780a and the height 100 is 64 after 1d68. The barcode data 12,
        // ESC, p, NUL, 3 shrinks to 31327033, followed by the one 00 that ends it. T follows
        // 1b2108 directly, which shows that the two bad title fonts left no bytes behind.
        QCOMPARE(doc.bytes().toHex(), QByteArray("1b3d01"
                                                 "780a"
                                                 "1b2108"
                                                 "54"
                                                 "1d6864"
                                                 "1d6601"
                                                 "1d7703"
                                                 "1d4802"
                                                 "1d6b02"
                                                 "31327033"
                                                 "00"
                                                 "1b6401"
                                                 "1d564200"));

        // Paper 10 gives 5 + 4 = 9 equals signs. The banner sets ESC "!" to 20 for its own line
        // and back to 0 afterwards, so that later text is not printed in the banner's style. The
        // literal holds 36 bytes with the closing ESC "!", and the NUL parameter is added
        // separately.
        RawDocument ok(slot, kDefaultMap, true);
        ok.separator('=');
        ok.banner();
        QCOMPARE(ok.bytes(), QByteArray("=========\n\x1b!\x20***** TRAINING *****\n\x1b!", 36) +
                                 QByteArray(1, '\0'));
    }

    // The file name is given with a backslash, as in the settings, and must find the file written
    // under data/ in the test home. Leading blanks survive, and a missing file reads as empty
    // text.
    void readTextFile() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QFile f(t.path(QStringLiteral("data/bon_header.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("  Getr\xe4nke M\xfcller\r\nHauptstr. 1");
        f.close();
        QCOMPARE(ReadTextFile(t.home, QStringLiteral("data\\bon_header.ini")),
                 QStringLiteral("  Getränke Müller\r\nHauptstr. 1"));
        QCOMPARE(ReadTextFile(t.home, QStringLiteral("data\\missing.ini")), QString());

        // Files saved by other editors: a byte-order mark, UTF-8, CR-only or LF-only lines.
        const QList<QByteArray> forms = {"\xEF\xBB\xBFGetr\xc3\xa4nke\rHauptstr. 1",
                                         "Getr\xc3\xa4nke\nHauptstr. 1",
                                         "Getr\xe4nke\rHauptstr. 1"};
        // All three forms must give the same text with CR LF between the lines. Without a
        // byte-order mark the encoding has to come from the bytes: c3 a4 is valid UTF-8 for ä,
        // while e4 followed by n is not and is read as a single-byte ä.
        for (const QByteArray& bytes : forms) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            QCOMPARE(ReadTextFile(t.home, QStringLiteral("data\\bon_header.ini")),
                     QStringLiteral("Getränke\r\nHauptstr. 1"));
        }
    }

    void loadPrinterSlotAndRouting() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The reference points into t, so it is taken only after t.ok() has been checked and must
        // not outlive t.
        SettingsStore& s = *t.settings;
        s.writeConfigValue("DRUCKER", "Cutter2", "(1)");
        s.writeConfigValue("DRUCKER", "BonPrinter2", "bon2");
        s.writeConfigValue("DRUCKER", "EpsonLogoX2", "2");
        // The slot number is the suffix of the setting name: Cutter2 belongs to slot 2. Settings
        // not written here, such as initializes, come back with their defaults, and slot 1 keeps
        // its own cutter.
        const PrinterSlot two = LoadPrinterSlot(s, 2);
        QCOMPARE(two.number, 2);
        QCOMPARE(two.cutter, QStringLiteral("(1)"));
        QCOMPARE(two.printerName, QStringLiteral("bon2"));
        QCOMPARE(two.epsonLogoX, QStringLiteral("2"));
        QCOMPARE(two.initializes, QStringLiteral("(27)(64)"));
        QCOMPARE(LoadPrinterSlot(s, 1).cutter, QStringLiteral("(29)(&H56)(66)(&H0)"));
        QCOMPARE(LoadPrinterSlot(s, 3).cashDrawPort, QStringLiteral("0"));

        // Before any routing setting is written, both routes lead to slot 1 alone.
        QCOMPARE(RoutedSlots(s, ReceiptRoute::Register), QList<int>{1});
        QCOMPARE(RoutedSlots(s, ReceiptRoute::Office), QList<int>{1});
        s.writeConfigValue("DRUCKER", "PrintRechnung1", "0");
        s.writeConfigValue("DRUCKER", "PrintRechnung3", "1");
        s.writeConfigValue("DRUCKER", "PrintRechnung2", "1");
        s.writeConfigValue("DRUCKER", "PrintRechnungOffice3", "1");
        // The list is in slot order, not in the order of writing: 3 was switched on before 2.
        // Office has settings of its own, so switching off PrintRechnung1 leaves slot 1 in the
        // office list.
        QCOMPARE(RoutedSlots(s, ReceiptRoute::Register), (QList<int>{2, 3}));
        QCOMPARE(RoutedSlots(s, ReceiptRoute::Office), (QList<int>{1, 3}));
    }
};

// The tests need no window system, so a QCoreApplication is enough. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRawCodes)
#include "tst_rawcodes.moc"
