/*
 * Prints receipts through ReceiptPrinter into a file and compares the raw bytes with what the
 * printer should receive. Till sets up a test home, points printer slot 1 at a file and writes a
 * header and a footer; its print() removes the old output, prints and returns the new bytes. Tests
 * change settings on that till first and print afterwards. One test spells out the whole default
 * receipt, the others look for the fragments they care about: totals, tax lines, barcode, training
 * and copy marks, customer data. Failure cases check the returned outcome and whether the operator
 * was asked.
 */
#include "ReceiptTestRow.h"
#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "printing/ReceiptPrinter.h"

#include <QFile>
#include <QTest>

namespace {
const QByteArray ESC("\x1b");
const QByteArray GS("\x1d");
// The parameter is appended as one char, so 0 becomes a real zero byte in the result. It has to
// fit into one byte.
QByteArray cmd(const QByteArray& prefix, char c, int n) {
    return prefix + c + char(n);
}
QByteArray line(const QByteArray& text) {
    return text + '\n';
}

// The digits come without the check digit. Payment note, customer and register stay unset, so a
// receipt with this head has none of those blocks.
ReceiptHead head(const QString& barcode = QStringLiteral("290000420360")) {
    ReceiptHead h;
    h.number = QStringLiteral("00042");
    h.operatorId = QStringLiteral("2");
    h.dateText = QStringLiteral("05.03.2024 14:07:31");
    h.barcodeDigits = barcode;
    return h;
}

// A till whose slot 1 prints into a file, with a header and a footer.
struct Till {
    // The home has to come before the path, since the constructor's body takes the path from it.
    TestHome t;
    QString out;
    explicit Till(const QString& engine = QStringLiteral("sqlite")) : t(engine) {
        out = t.path(QStringLiteral("bon1.prn"));
        // Slot 1 has no number in its key; the other slots are called BonPrinter2 and BonPrinter3.
        // The prefix "file:" sends the bytes to a file instead of a device.
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
        // The blanks at the start of the header and at the end of the footer are there on purpose:
        // the receipt must come out without them. \xe4 is ä in Windows-1252.
        writeFile("data/bon_header.ini", "  Getr\xe4nke Markt\r\nHauptstr. 1");
        writeFile("data/bon_footer.ini", "Vielen Dank!  ");
    }
    // A failing QVERIFY marks the running test as failed but returns only from this helper, not
    // from the test.
    void writeFile(const char* relative, const QByteArray& bytes) {
        QVERIFY(FileUtil::writeFileAtomically(t.path(QLatin1String(relative)), bytes));
    }
    QByteArray printed() {
        QByteArray b;
        FileUtil::readWholeFile(out, &b);
        return b;
    }
    QByteArray print(const LineList& lines, const ReceiptHead& h = head()) {
        // Without this, a print that writes nothing would hand back the bytes of the receipt
        // before it.
        QFile::remove(out);
        ReceiptPrinter(t.session).PrintReceipt(h, lines, 1);
        return printed();
    }
};

int count(const QByteArray& hay, const QByteArray& needle) {
    return int(hay.count(needle));
}
} // namespace

class TstReceiptPrint : public QObject {
    Q_OBJECT
private slots:
    // The whole receipt with the default settings, step by step.
    void defaultReceipt() {
        Till till;
        QVERIFY2(till.t.ok(), qPrintable(till.t.error()));
        const LineList lines{receiptRow("Einweg 0,25", "2", "0,25", "0,50"),
                             receiptRow("Kasten 3,10", "1", "3,10", "3,10")};
        const QByteArray dashes(42, '-');
        // The expected bytes are put together in the order of the paper, so a new or moved piece
        // of the receipt has to be entered at the same place here.
        QByteArray e;
        e += ESC + "@" + cmd(ESC, '=', 1);         // Initializes, device
        // The length 4 is given because the command holds a zero byte, at which a plain literal
        // would end.
        e += QByteArray("\x1cp\x00\x03", 4);       // logo "0", mode 3
        e += cmd(ESC, 'a', 1) + cmd(ESC, '!', 33); // header: centre, font
        // The file's ä (0xE4) goes out as 0x84, its place in PC437. The CR LF between the two
        // header lines is passed on as it is.
        e += line("Getr\x84nke Markt\r\nHauptstr. 1") + cmd(ESC, '!', 0);
        e += cmd(ESC, 'a', 0) + cmd(ESC, '!', 0); // title font "(0)"
        e += line("Leergut-Bon: 00042") + cmd(ESC, '!', 0);
        e += line(dashes);
        e += cmd(ESC, 'a', 0) + cmd(ESC, '!', 0); // body font
        // The columns add up to the paper's 42: 4 for the quantity " 2x ", 24 for the name (11
        // characters and 13 blanks), and 7 each for price and total.
        e += line(" 2x Einweg 0,25" + QByteArray(13, ' ') + "   0,25   0,50");
        e += line(" 1x Kasten 3,10" + QByteArray(13, ' ') + "   3,10   3,10");
        e += cmd(ESC, '!', 0) + line(dashes);
        // The label takes 11 characters and the amount is right-aligned in 9, which makes 20.
        e += cmd(ESC, '!', 0) + line(" Summe EUR:     3,60") + cmd(ESC, '!', 0);
        e += line(QByteArray(42, '='));
        e += cmd(ESC, 'd', 1) + line("MwSt.%     Brutto      Netto     Steuer");
        // The amounts include the tax: 3,60 / 1,19 = 3,03 net, and the remaining 0,57 is the tax.
        e += line("   19%       3,60       3,03      0,57");
        // The head holds the operator's id "2"; with the default settings the name found for it is
        // printed.
        e += cmd(ESC, 'd', 1) + line("Datum: 05.03.2024 14:07:31") + line("Bediener: Kasse") +
             line("Kasse: 1");
        e += cmd(ESC, 'd', 1) + cmd(ESC, 'a', 1) + cmd(ESC, '!', 8) + line("Vielen Dank!") +
             cmd(ESC, '!', 0) + cmd(ESC, 'd', 1);
        // The length 13 takes in the literal's own closing zero, which ends the digits in this
        // form of GS k.
        e += cmd(ESC, 'a', 1) + cmd(GS, 'h', 100) + cmd(GS, 'f', 1) + cmd(GS, 'w', 3) +
             cmd(GS, 'H', 2) + cmd(GS, 'k', 2) + QByteArray("290000420360", 13);
        e += cmd(ESC, 'd', 1) + QByteArray("\x1dV\x42\x00", 4); // feed, cut
        const QByteArray printed = till.print(lines);
        // Both sides are dumped in hex first, since the control bytes are hard to read in the
        // message of a failed comparison.
        if (printed != e) {
            qDebug().noquote() << "printed:\n" << printed.toHex(' ');
            qDebug().noquote() << "expected:\n" << e.toHex(' ');
        }
        QCOMPARE(printed, e);
        QVERIFY(till.t.prompts.asked.isEmpty());
    }

    void totalLine_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("12,34: 20 characters") << "12,34" << QByteArray(" Summe EUR:    12,34");
        QTest::newRow("9.999,99 one blank") << "9.999,99" << QByteArray(" Summe EUR: 9.999,99");
        QTest::newRow("10.000,00 no blank") << "10.000,00" << QByteArray(" Summe EUR:10.000,00");
        // Wider than the label allows: printed without padding instead of being left out.
        QTest::newRow("100.000,00 still printed")
            << "100.000,00" << QByteArray(" Summe EUR:100.000,00");
    }
    void totalLine() {
        QFETCH(QString, amount);
        QFETCH(QByteArray, expected);
        Till till;
        QVERIFY(till.t.ok());
        const QByteArray printed = till.print({receiptRow("Kiste", "1", amount, amount)});
        // The line feed belongs to the search, so anything printed after the amount makes the test
        // fail.
        QVERIFY2(printed.contains(expected + '\n'), printed.constData());
    }

    // The sum comes from the typed values; a cell shown in another notation (or a name with
    // digits in it) must not change what is added up.
    void totalIgnoresCellText_data() {
        QTest::addColumn<QString>("shownTotal");
        QTest::newRow("English notation") << "1,234.50";
        QTest::newRow("no separator") << "1234,5";
        QTest::newRow("not a number") << "Pfand 12";
    }
    void totalIgnoresCellText() {
        QFETCH(QString, shownTotal);
        Till till;
        QVERIFY(till.t.ok());
        // The typed values are 2 x 617,25 = 1.234,50. Only the text of the total cell is replaced
        // afterwards, so the sum must stay the same in each row of the table.
        LineRecord row = receiptRow("Kasten 0,33 x 24", "2", "617,25", "1.234,50");
        row.set(LineRecord::LineTotal, shownTotal);
        const QByteArray printed = till.print({row});
        QVERIFY2(printed.contains(" Summe EUR: 1.234,50\n"), printed.constData());
    }

    void barcodeDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("12 digits") << "290001230125" << QByteArray("290001230125");
        // The leading 1 is dropped, as the last 12 digits are the ones that count.
        QTest::newRow("13 cut to the last 12") << "1290001230125" << QByteArray("290001230125");
        QTest::newRow("3 padded with seven zeros") << "123" << QByteArray("0000000123");
    }
    void barcodeDigits() {
        QFETCH(QString, digits);
        QFETCH(QByteArray, sent);
        Till till;
        QVERIFY(till.t.ok());
        const QByteArray printed =
            till.print({receiptRow("Kiste", "1", "1,00", "1,00")}, head(digits));
        // The zero byte and the feed after it are part of the search, so extra digits at the end
        // would be noticed. "d" stands in a literal of its own because as a hex digit it would be
        // drawn into \x1b.
        QVERIFY(printed.contains(QByteArray("\x1dk\x02", 3) + sent + '\0' +
                                 "\x1b"
                                 "d\x01"));
    }

    // One summary line per distinct rate with a sum; the rate table is read in rate order.
    void taxSummary() {
        Till till;
        QVERIFY(till.t.ok());
        // A second entry with 19 percent under another key: the summary must still print a single
        // line for that rate.
        Sql::exec(till.t.db->main(), "INSERT INTO TBL_TAX (Tax, UST_SCHLUESSEL) VALUES (?, ?)",
                  {19.0, 9});
        // The 5,5 rows cancel out and the 0 row has no amount. This leaves 6,20 / 1,19 = 5,21 net
        // with 0,99 tax, and 1,07 / 1,07 = 1,00 net with 0,07 tax.
        const QByteArray printed = till.print({receiptRow("Kiste", "2", "3,10", "6,20", "19"),
                                               receiptRow("Saft", "1", "1,07", "1,07", "7"),
                                               receiptRow("Pfand", "1", "0,00", "", "0"),
                                               receiptRow("Korrektur", "1", "1,00", "1,00", "5,5"),
                                               receiptRow("Storno", "1", "-1,00", "-1,00", "5,5")});
        // The percent sign serves as a line counter: one in the heading and one for each rate
        // printed.
        QCOMPARE(count(printed, "%"), 3); // header, 7 and 19; 0 and 5,5 sum to 0
        QVERIFY(printed.contains("    7%       1,07       1,00      0,07\n"));
        QVERIFY(printed.contains("   19%       6,20       5,21      0,99\n"));
        // The row with 19 percent was sold first, yet 7 is printed first: the order comes from the
        // rates, not from the rows.
        QVERIFY(printed.indexOf("    7%") < printed.indexOf("   19%"));
        // 6,20 + 1,07 + 1,00 - 1,00 = 7,27; the cancelled rows go through the total as well.
        QVERIFY(printed.contains(" Summe EUR:     7,27\n"));
    }

    void textRowsAndExtraLines() {
        Till till;
        QVERIFY(till.t.ok());
        LineRecord text = receiptRow("Nur Text", "", "", "");
        LineRecord extra = receiptRow("Kiste", "1", "1,50", "1,50");
        extra.set(LineRecord::NameExtra, QStringLiteral("Seriennummer 7"));
        const QByteArray printed = till.print({text, extra});
        // A row without a quantity gets no "x", only its indented text. The extra text stands on a
        // line of its own above its article, not below. The zero byte at the front is the
        // parameter of the body font command, which shows that the text row comes first.
        QVERIFY2(printed.contains(QByteArray("\x00  Nur Text\n", 12) + "Seriennummer 7\n 1x Kiste"),
                 printed.toHex(' ').constData());
        QVERIFY(printed.contains(" Summe EUR:     1,50\n"));
    }

    void paymentNoteAndBanner() {
        Till till;
        QVERIFY(till.t.ok());
        // Training mode belongs to the session, so both the print and the reprint below run with
        // it.
        till.t.session.trainingMode = true;
        ReceiptHead h = head();
        h.paymentNote = QStringLiteral("Bar ausgezahlt");
        const QByteArray printed = till.print({receiptRow("Kiste", "1", "1,50", "1,50")}, h);
        // The trailing ESC ! in the search makes sure that double width (0x20) is switched off
        // again after each banner.
        QCOMPARE(count(printed, "\x1b!\x20***** TRAINING *****\n\x1b!"), 5);
        // A training slip is no voucher: no barcode command, and it says so where the barcode
        // would be; a copy of it neither.
        QVERIFY(!printed.contains("\x1dk"));
        QVERIFY(printed.contains("TRAININGSBON - KEIN GUTSCHEIN\nNicht auszahlen!\n"));
        // Till::print() only covers PrintReceipt, so the reprint removes the old output itself;
        // otherwise the checks below could read the first slip.
        QFile::remove(till.out);
        ReceiptPrinter(till.t.session)
            .ReprintReceipt(h, {receiptRow("Kiste", "1", "1,50", "1,50")}, 1);
        QVERIFY(!till.printed().contains("\x1dk"));
        QVERIFY(till.printed().contains("KEIN GUTSCHEIN"));
        const QByteArray dashes(42, '-');
        // The note stands between two dashed lines, left-aligned, after the register line, its
        // banner and a feed. The length 6 keeps the zero byte of the font reset.
        QVERIFY(printed.contains("Kasse: 1\n" + QByteArray("\x1b!\x20***** TRAINING *****\n") +
                                 QByteArray("\x1b!\x00\x1b"
                                            "d\x01",
                                            6) +
                                 dashes +
                                 "\n\x1b"
                                 "a" +
                                 QByteArray(1, '\0') + "Bar ausgezahlt\n" + dashes + "\n"));
    }

    // Each piece that cannot be built goes alone; the receipt is still printed.
    void failingPiecesDropOnlyThemselves() {
        Till till;
        QVERIFY(till.t.ok());
        SettingsStore& s = *till.t.settings;
        // 999 does not fit into one byte, so the whole font command is dropped, including the
        // valid 0 before it.
        s.writeConfigValue("DRUCKER", "TitleFont", "(0)(999)");
        s.writeConfigValue("BON", "BonHeaderFile", "data\\fehlt.ini");
        // The empty last field makes the formula unusable, which costs the article line but not
        // the receipt.
        s.writeConfigValue("BON", "BonFormulaOne", "(Menge)(3)(x)(Artikel)(24)()");
        s.writeConfigValue("BON", "BonHeaderPosition", "7");
        const QByteArray printed = till.print({receiptRow("Kiste", "1", "1,50", "1,50")});
        // Header: left-aligned for an unknown position, empty text, its line end stays.
        QVERIFY(printed.startsWith(QByteArray("\x1b@\x1b=\x01\x1cp\x00\x03\x1b"
                                              "a\x00\x1b!\x21\n",
                                              16)));
        // Title and total lose their font command, the article line is gone, the sum stays.
        QVERIFY(printed.contains(QByteArray("\x1b"
                                            "a\x00Leergut-Bon: 00042\n",
                                            22)));
        QVERIFY(!printed.contains("Kiste"));
        // The sum is taken from the rows and not from the printed lines, so it survives the loss
        // of the article line.
        QVERIFY(printed.contains("-\n Summe EUR:     1,50\n"));
        QVERIFY(printed.contains("   19%       1,50       1,26      0,24\n"));

        // Lists of unequal length substitute nothing: the text is still printed (plain
        // Windows-1252), the commands and the barcode stay.
        s.writeConfigValue("BON", "SZCharcode", "142|132");
        const QByteArray bare = till.print({receiptRow("Kiste", "1", "1,50", "1,50")});
        QVERIFY(bare.contains(" Summe EUR:     1,50\n"));
        QVERIFY(bare.contains("Datum: 05.03.2024 14:07:31\n"));
        QVERIFY(bare.contains(QByteArray("\x1dk\x02"
                                         "290000420360\x00",
                                         16)));
        // The feed and the cut must still end the receipt, or the paper would stay in the printer.
        QVERIFY(bare.endsWith(QByteArray("\x1b"
                                         "d\x01\x1dV\x42\x00",
                                         7)));
    }

    // An empty title font sends no ESC "!" (which would eat the title's first letter and print
    // the total double width); data never carries printer commands onto the receipt.
    void noCommandsFromEmptyFontsOrData() {
        Till till;
        QVERIFY(till.t.ok());
        SettingsStore& s = *till.t.settings;
        s.writeConfigValue("DRUCKER", "TitleFont", "");
        // ESC p with its parameters is the drawer command. The same bytes are put into footer,
        // payment note and article name, as each of these reaches the paper from outside the
        // program. The explicit lengths here and below keep the zero byte inside the text.
        till.writeFile("data/bon_footer.ini", QByteArray("Danke\x1bp\x00\x19\xfa!", 11));
        ReceiptHead h = head();
        h.paymentNote = QString::fromLatin1("Bar\x1bp\x00\x19\xfa", 8);
        const QByteArray printed = till.print(
            {receiptRow(QString::fromLatin1("Kiste\x1bp\x00\x19\xfa", 10), "1", "1,50", "1,50")},
            h);
        QVERIFY(printed.contains(QByteArray("\x1b"
                                            "a\x00Leergut-Bon: 00042\n",
                                            22)));
        // Either kind of rule may stand above the total; what matters is that no font command
        // comes between it and the sum.
        QVERIFY(printed.contains("=\n Summe EUR:     1,50\n") ||
                printed.contains("-\n Summe EUR:     1,50\n"));
        QVERIFY(!printed.contains("\x1bp"));
        // The control bytes 1b, 00 and 19 are taken out while the printable "p" and \xfa stay: the
        // text is filtered character by character, not cut at the first control byte.
        QVERIFY(printed.contains(" 1x Kistep\xfa"));
        QVERIFY(printed.contains("Barp\xfa\n"));
        QVERIFY(printed.contains("Dankep\xfa!"));
        // Every ESC left is one the program sent itself: ESC @, =, a, !, d.
        for (qsizetype i = printed.indexOf('\x1b'); i >= 0; i = printed.indexOf('\x1b', i + 1))
            QVERIFY2(QByteArray("@=a!d").contains(printed.at(i + 1)),
                     qPrintable(printed.mid(i, 4).toHex()));
    }

    void missingPrinter() {
        Till till;
        QVERIFY(till.t.ok());
        ReceiptPrinter printer(till.t.session);
        // A name of blanks alone counts as no printer.
        till.t.settings->writeConfigValue("DRUCKER", "BonPrinter2", "  ");
        QCOMPARE(printer.PrintReceipt(head(), {}, 2), ReceiptPrinter::Outcome::NoPrinter);
        QCOMPARE(till.t.prompts.asked.size(), 1);
        QCOMPARE(till.t.prompts.asked.at(0).text,
                 QStringLiteral("Es wurde kein Bondrucker installiert.\nDruck nicht möglich!"));

        // The device does not exist. The outcome differs from that of an empty slot, and so does
        // the message to the operator.
        till.t.settings->writeConfigValue("DRUCKER", "BonPrinter3", "/dev/leergut-kein-drucker");
        QCOMPARE(printer.PrintReceipt(head(), {}, 3), ReceiptPrinter::Outcome::NotRecognized);
        // Prompts pile up over the test, so the second failure is entry 1.
        QCOMPARE(till.t.prompts.asked.size(), 2);
        QCOMPARE(till.t.prompts.asked.at(1).text, QStringLiteral("Drucker wurde nicht erkannt."));
        // Opening the printer must not create an ordinary file under the name of the missing
        // device.
        QVERIFY(!QFile::exists("/dev/leergut-kein-drucker"));
    }

    void operatorText() {
        Till till;
        QVERIFY(till.t.ok());
        // An empty list of rows still prints a receipt, which is enough to see the operator line.
        QVERIFY(till.print({}).contains("Bediener: Kasse\n"));
        // With "0" the id from the head is printed in place of the name.
        till.t.settings->writeConfigValue("GLOBAL", "BedienerName", "0");
        QVERIFY(till.print({}).contains("Bediener: 2\n"));
    }

    void copiesFollowTheRouting() {
        Till till;
        QVERIFY(till.t.ok());
        SettingsStore& s = *till.t.settings;
        const QString out3 = till.t.path("bon3.prn");
        s.writeConfigValue("DRUCKER", "BonPrinter3", "file:" + out3);
        // This switch adds slot 3 to the copies for the register route.
        s.writeConfigValue("DRUCKER", "PrintRechnung3", "1");
        // Each slot has its own cut command: 27 and 105 are ESC i, while slot 1 keeps the default
        // GS V.
        s.writeConfigValue("DRUCKER", "Cutter3", "(27)(105)");
        ReceiptPrinter printer(till.t.session);
        const auto outcomes = printer.PrintReceiptCopies(
            head(), {receiptRow("Kiste", "1", "1,50", "1,50")}, ReceiptRoute::Register);
        // One outcome for each printer used, here slots 1 and 3.
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(till.printed().endsWith(QByteArray("\x1dV\x42\x00", 4)));
        QByteArray third;
        QVERIFY(FileUtil::readWholeFile(out3, &third));
        QVERIFY(third.endsWith("\x1b"
                               "d\x01\x1bi"));
        // The office route takes another choice of slots; with these settings it comes to one
        // copy.
        QVERIFY(printer.PrintReceiptCopies(head(), {}, ReceiptRoute::Office).size() == 1);
    }

    void reprint_data() { TestHome::addEngineRows(); }
    // A stored receipt printed again: stored register, the payment method's text and the
    // customer from the database, the rate in 6 characters; failures are silent.
    void reprint() {
        QFETCH(QString, engine);
        Till till(engine);
        QVERIFY2(till.t.ok(), qPrintable(till.t.error()));
        const QSqlDatabase db = till.t.db->main();
        // The head carries the method's short name "EC"; the receipt shows the text stored for it,
        // "Karte".
        Sql::insertRow(db, "TBL_ZAHLUNG",
                       {{"ZMNAME", QStringLiteral("EC")}, {"ZMTEXT", QStringLiteral("Karte")}});
        // KNAME is left empty on purpose: the address below must go from the company straight to
        // the street, without a blank line. The returned key is what the head refers to.
        const qint64 customer = Sql::insert(db, "TBL_KUNDEN",
                                            {{"KNUMMER", QStringLiteral("K-100")},
                                             {"KFIRMA", QStringLiteral("Getränke Paul")},
                                             {"KNAME", QStringLiteral("")},
                                             {"KSTRASSE", QStringLiteral("Am Markt 2")},
                                             {"KPLZ", QStringLiteral("12345")},
                                             {"KORT", QStringLiteral("Berlin")},
                                             {"KPHONE", QStringLiteral("030 1")}},
                                            "KID");
        QVERIFY(customer > 0);
        ReceiptHead h;
        h.number = QStringLiteral("00077");
        h.operatorId = QStringLiteral("1");
        h.dateText = QStringLiteral("04.03.2024 09:15:00");
        h.barcodeDigits = QStringLiteral("290000770125");
        // The receipt was made at register 7 and is printed again through slot 1. "Kasse: 7" must
        // appear, not the number of the slot.
        h.registerId = QStringLiteral("7");
        h.cashmode = QStringLiteral("EC");
        h.customerId = QString::number(customer);
        h.customerText = QStringLiteral("Lieferung Halle 3");
        // The first row has quantity 0 and no total: it prints as indented text without quantity
        // or prices.
        const LineList lines{receiptRow("Mehrweg 0,08", "0", "0,08", ""),
                             receiptRow("Einweg 0,25", "5", "0,25", "1,25")};

        ReceiptPrinter printer(till.t.session);
        QCOMPARE(printer.ReprintReceipt(h, lines, 1), ReceiptPrinter::Outcome::Printed);
        const QByteArray p = till.printed();
        // A copy says so under the title; the barcode stays as it was.
        QVERIFY2(p.contains(QByteArray("Leergut-Bon: 00077\n\x1b!\x00\x1b"
                                       "a\x01*** KOPIE ***\n\x1b"
                                       "a\x00",
                                       42)),
                 p.toHex(' ').constData());
        QVERIFY(p.contains("       Mehrweg 0,08\n"));
        QVERIFY(p.contains(" 5x Einweg 0,25" + QByteArray(13, ' ') + "   0,25   1,25\n"));
        // Four blanks before 19 make the rate 6 characters wide, against 5 on a first print. 1,25
        // / 1,19 = 1,05 net and 0,20 tax.
        QVERIFY(p.contains("    19%       1,25       1,05      0,20\n"));
        QVERIFY(p.contains("Datum: 04.03.2024 09:15:00\nBediener: Chef\nKasse: 7\n"));
        const QByteArray dashes(42, '-');
        // The whole stretch is compared in one piece to fix the order: payment text, customer
        // number, address, then the free text, with dashed lines between them. Only the customer
        // number is centred; each block after it sets the alignment back.
        QVERIFY(p.contains(dashes +
                           "\n\x1b"
                           "a" +
                           QByteArray(1, '\0') + "Karte\n" + dashes +
                           "\n\x1b"
                           "a\x01KundenNr: K-100\n\x1b"
                           "d\x01" +
                           dashes +
                           "\n\x1b"
                           "a" +
                           QByteArray(1, '\0') +
                           "Getr\x84nke Paul\r\nAm Markt 2\r\n12345 Berlin\r\n"
                           "Tel.: 030 1\r\n\n" +
                           dashes +
                           "\n\x1b"
                           "a" +
                           QByteArray(1, '\0') + "Lieferung Halle 3\n" + dashes + "\n"));
        QVERIFY(p.contains(QByteArray("\x1dk\x02"
                                      "290000770125\x00",
                                      16)));

        // A customer 0 and an unknown payment method print no customer and no note.
        h.customerId = QStringLiteral("0");
        h.customerText.clear();
        h.cashmode = QStringLiteral("Bar?");
        QFile::remove(till.out);
        printer.ReprintReceipt(h, lines, 1);
        const QByteArray plain = till.printed();
        QVERIFY(!plain.contains("KundenNr"));
        // The footer's feed and centring follow the register line at once, so not even an empty
        // block or a stray dashed line is left.
        QVERIFY(plain.contains(QByteArray("Kasse: 7\n\x1b"
                                          "d\x01\x1b"
                                          "a\x01",
                                          15)));

        // No printer, or one that cannot be opened: nothing printed, nothing asked.
        QFile::remove(till.out);
        // The same printer object is used again, so the slot has to be looked up on each call and
        // not kept from the first one.
        till.t.settings->writeConfigValue("DRUCKER", "BonPrinter", "");
        QCOMPARE(printer.ReprintReceipt(h, lines, 1), ReceiptPrinter::Outcome::NoPrinter);
        till.t.settings->writeConfigValue("DRUCKER", "BonPrinter", "/dev/leergut-kein-drucker");
        QCOMPARE(printer.ReprintReceipt(h, lines, 1), ReceiptPrinter::Outcome::NotRecognized);
        QVERIFY(!QFile::exists(till.out));
        // Unlike PrintReceipt, which asks in both cases, a reprint reports the failure by its
        // outcome alone.
        QVERIFY(till.t.prompts.asked.isEmpty());
    }
};

// Nothing is drawn here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstReceiptPrint)
#include "tst_receiptprint.moc"
