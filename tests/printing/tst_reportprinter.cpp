/*
 * Checks the lines and byte streams that ReportPrinter builds for statistics, column reports and
 * vouchers. Two data-driven tests compare single lines with hand-counted text. The document tests
 * set up a fresh TestHome, put header files or a voucher row into it and compare the whole output
 * with a sequence assembled from esc(), gs() and the shared constants. The last two tests go
 * through the printing calls, with a file as printer and with none configured, and look at the
 * outcome and the recorded prompts.
 */
#include "TestHome.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"
#include "printing/ReportPrinter.h"

#include <QFile>
#include <QTest>

namespace {
// ESC has to stay above kInit, kEnd and kBanner: they call esc() during static initialisation,
// which runs in order of definition within this file, and a later ESC would not be constructed
// yet.
const QByteArray ESC("\x1b");
const QByteArray GS("\x1d");
QByteArray esc(char c, int n) {
    // Appending a char adds one byte even when it is zero, so esc('!', 0) is the three bytes 1b 21
    // 00.
    return ESC + c + char(n);
}
QByteArray gs(char c, int n) {
    return GS + c + char(n);
}
const QByteArray kInit = QByteArray("\x1b\x40", 2) + esc('=', 1);
const QByteArray kEnd = esc('d', 1) + QByteArray("\x1d\x56\x42\x00", 4);
const QByteArray kBanner = esc('!', 32) + "***** TRAINING *****\n" + esc('!', 0);

void writeHeader(TestHome& t, const QByteArray& bytes) {
    QFile f(t.path(QStringLiteral("data/allbeleg_header.ini")));
    // QVERIFY returns from this helper, not from the calling test: if the file can't be opened,
    // the failure is recorded but the test goes on. f is flushed and closed at the end of the
    // helper, before the caller builds its document.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

ReportRows statisticsRows() {
    // statisticsBody() is the printed form of these rows, so change both together. The
    // 14-character value is one too long for its column, and the last text has 29 characters, so
    // its "!" is cut.
    return {{QStringLiteral("Umsatz"), {QStringLiteral("12,50"), QString()}},
            {QStringLiteral("Anzahl:"), {QStringLiteral("3")}},
            {QString(), {QString()}},
            {QStringLiteral("Lang"), {QStringLiteral("12345678901234"), QStringLiteral("1")}},
            {QStringLiteral("Anzahl der verkauften Waren:!"), {QStringLiteral("0")}}};
}

QByteArray statisticsBody() {
    // The text fills 28 columns and a value is right-aligned in 13: "Umsatz" is 6 + 22 blanks,
    // "12,50" is 8 blanks + 5. The row with neither text nor value still prints 28 blanks.
    return QByteArray("Umsatz") + QByteArray(22, ' ') + QByteArray(8, ' ') + "12,50\n" +
           "Anzahl:" + QByteArray(21, ' ') + QByteArray(12, ' ') + "3\n" + QByteArray(28, ' ') +
           "\n" + "Lang" + QByteArray(24, ' ') + "12345678901234" + QByteArray(12, ' ') + "1\n" +
           "Anzahl der verkauften Waren:" + QByteArray(12, ' ') + "0\n";
}
} // namespace

class TstReportPrinter : public QObject {
    Q_OBJECT
private slots:
    void statisticsLine_data();
    void statisticsLine();
    void columnLine_data();
    void columnLine();
    void statisticsDocument();
    void statisticsInTraining();
    void columnDocument();
    void voucherDocument_data();
    void voucherDocument();
    void sentToThePrinter();
    void noPrinter();
};

void TstReportPrinter::statisticsLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("line");
    QTest::newRow("amount, empty cell left out")
        << "Umsatz" << QStringList{"12,50", ""} << "Umsatz" + QString(22, ' ') + "        12,50";
    // Thirteen characters fill the cell exactly, so no blank is added in front, and the next value
    // still gets 13 columns of its own.
    QTest::newRow("long cell unpadded, pushes the next")
        << "x" << QStringList{"1234567890123", "5"}
        << "x" + QString(27, ' ') + "1234567890123" + QString(12, ' ') + "5";
    QTest::newRow("12 characters still padded")
        << "x" << QStringList{"123456789012"} << "x" + QString(27, ' ') + " 123456789012";
    QTest::newRow("text of 27 padded")
        << QString(27, 'a') << QStringList{} << QString(27, 'a') + " ";
    QTest::newRow("text of 30 cut to 28") << QString(30, 'b') << QStringList{} << QString(28, 'b');
}

void TstReportPrinter::statisticsLine() {
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, line);
    QCOMPARE(ReportPrinter::statisticsLine(ReportRow{text, cells}), line);
    // value(0) gives an empty string for the rows without cells, where at(0) would be out of
    // range. 41 is 28 for the text plus 13.
    if (cells.value(0) == QLatin1String("12,50"))
        QCOMPARE(line.size(), 41);
}

void TstReportPrinter::columnLine_data() {
    QTest::addColumn<QString>("columnLayout");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("line");
    QTest::newRow("25l|8r|8r") << "25l|8r|8r" << QStringList{"Kiste", "12", "36,00"}
                               << "Kiste" + QString(20, ' ') + "      12   36,00";
    QTest::newRow("longer text cut, never wrapped")
        << "5l|3r" << QStringList{"Mehrweg", "12345"} << "Mehrw123";
    QTest::newRow("cell without an entry left out") << "4l" << QStringList{"ab", "cd"} << "ab  ";
    // The cell goes together with its unreadable entry: "cd" still meets 3r and does not move up
    // to the first place.
    QTest::newRow("width not a number drops the cell")
        << "xl|3r" << QStringList{"ab", "cd"} << " cd";
    QTest::newRow("other letter aligns right") << "4c" << QStringList{"ab"} << "  ab";
}

void TstReportPrinter::columnLine() {
    QFETCH(QString, columnLayout);
    QFETCH(QStringList, cells);
    QFETCH(QString, line);
    QCOMPARE(ReportPrinter::columnLine(ReportRow{QStringLiteral("1"), cells}, columnLayout), line);
}

void TstReportPrinter::statisticsDocument() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    writeHeader(t, "  Gr\xfcne Flasche\r\nStr. 1"); // Windows-1252
    const QByteArray doc = ReportPrinter(t.session).statisticsDocument(QStringLiteral("X-Abschlag"),
                                                                       statisticsRows(), 0);
    // The header loses its leading blanks, keeps its inner CR LF and gains a final line feed, and
    // its ü changes from fc to 81. In such literals the letter after \x81 must not be a hex digit,
    // or it would become part of the escape.
    const QByteArray expected = kInit + esc('!', 0) + esc('a', 0) + esc('!', 0) +
                                "Gr\x81ne Flasche\r\nStr. 1\n" + esc('d', 1) + "X-Abschlag\n" +
                                esc('!', 0) + esc('d', 1) + esc('a', 0) + esc('!', 0) +
                                statisticsBody() + esc('!', 0) + kEnd;
    QCOMPARE(doc.toHex(' '), expected.toHex(' '));

    // Without a title neither the header nor a title is printed.
    const QByteArray untitled = ReportPrinter(t.session).statisticsDocument(QString(), {}, 8);
    // The header file written above still exists, so the empty title is what keeps it out. The 8
    // passed in returns in the first esc('!') here.
    QCOMPARE(untitled.toHex(' '),
             (kInit + esc('a', 0) + esc('!', 8) + esc('!', 0) + kEnd).toHex(' '));
}

void TstReportPrinter::statisticsInTraining() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.session.trainingMode = true;
    // With no title and no rows just the frame is left, which shows the banner's places: once
    // after the start bytes, twice before the end bytes.
    const QByteArray doc = ReportPrinter(t.session).statisticsDocument(QString(), {}, 0);
    QCOMPARE(doc.toHex(' '),
             (kInit + kBanner + esc('a', 0) + esc('!', 0) + kBanner + kBanner + esc('!', 0) + kEnd)
                 .toHex(' '));
}

void TstReportPrinter::columnDocument() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    writeHeader(t, " Leergut GmbH");
    const ReportRows rows = {
        {QStringLiteral("1"),
         {QStringLiteral("Kiste"), QStringLiteral("12"), QStringLiteral("36,00")}},
        {QStringLiteral("2"),
         {QStringLiteral("Flasche mit Bügelverschluss"), QStringLiteral("0,15"),
          QStringLiteral("0")}}};
    const QByteArray doc = ReportPrinter(t.session).columnDocument(
        QStringLiteral("Leergut-Abrechnung"), rows, 0, QStringLiteral("25l|8r|8r"));
    // The row texts "1" and "2" do not appear. The long name is cut after 25 characters, at
    // "verschlu", and the next column follows with its own padding.
    const QByteArray expected = kInit + esc('!', 0) + esc('a', 0) + esc('!', 0) + "Leergut GmbH\n" +
                                esc('d', 1) + esc('!', 0) + esc('a', 0) + esc('!', 0) +
                                "Leergut-Abrechnung\n" + esc('d', 1) + esc('!', 0) + esc('d', 1) +
                                esc('a', 0) + esc('!', 0) + "Kiste" + QByteArray(20, ' ') +
                                "      12   36,00\n" + "Flasche mit B\x81gelverschlu" +
                                QByteArray("    0,15       0\n") + esc('!', 0) + kEnd;
    QCOMPARE(doc.toHex(' '), expected.toHex(' '));
}

void TstReportPrinter::voucherDocument_data() {
    QTest::addColumn<bool>("validity");
    QTest::newRow("no validity block") << false;
    QTest::newRow("valid from and to") << true;
}

void TstReportPrinter::voucherDocument() {
    QFETCH(bool, validity);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QFile header(t.path(QStringLiteral("data/bon_header.ini")));
    QVERIFY(header.open(QIODevice::WriteOnly));
    header.write("  Laden");
    // header lives until the end of the test, so without this close its bytes could still be
    // buffered when the document is built.
    header.close();
    const qint64 id = Sql::insert(t.db->main(), QStringLiteral("TBL_GS"),
                                  {{"GS_CODE", "290000001234"},
                                   {"GS_NAME", "Geschenk"},
                                   {"GS_PRICE", 25.0},
                                   {"GS_TEXT", "Danke"},
                                   {"GS_VON", validity ? QVariant("01.03.2024") : QVariant()},
                                   {"GS_BIS", validity ? QVariant("31.12.2024") : QVariant()}},
                                  QStringLiteral("GSID"));
    QVERIFY(id > 0);
    const QByteArray lf("\n");
    auto sep = [&](char c) { return QByteArray(42, c) + lf; };
    QByteArray expected = kInit + QByteArray("\x1c\x70\x00\x03", 4) + esc('a', 1) + esc('!', 33) +
                          "Laden" + lf + esc('!', 0) + esc('a', 0) + esc('!', 0) + esc('d', 1) +
                          " Gutschein: Geschenk" + lf + esc('!', 0) + sep('-') + esc('a', 0) +
                          esc('!', 0) + esc('a', 1) + esc('d', 1) + esc('!', 0) + esc('!', 0) +
                          " Wert: 25,00 EUR" + lf + esc('d', 1) + esc('!', 0) + sep('=') + "Danke" +
                          lf + esc('!', 0) + sep('=');
    if (validity)
        expected += "Gutschein g\x81ltig:" + lf + " von 01.03.2024 bis 31.12.2024" + lf +
                    esc('!', 0) + sep('=');
    // This form of GS k reads digits up to a zero byte, so the zero is part of the barcode command
    // and is appended explicitly. The voucher feeds 2 before the cut where kEnd feeds 1, so kEnd
    // can't be used here.
    expected += esc('d', 1) + esc('d', 1) + sep('-') + esc('a', 1) + gs('h', 120) + gs('f', 0) +
                gs('w', 3) + gs('H', 2) + gs('k', 2) + "290000001234" + QByteArray(1, '\0') +
                esc('!', 0) + esc('d', 1) + esc('d', 2) + "Datum: 05.03.2024 14:07:31" + lf +
                esc('d', 2) + QByteArray("\x1d\x56\x42\x00", 4);
    QCOMPARE(ReportPrinter(t.session).voucherDocument(id).toHex(' '), expected.toHex(' '));
}

void TstReportPrinter::sentToThePrinter() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QString out = t.path(QStringLiteral("bon.prn"));
    t.settings->writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                 QStringLiteral("file:") + out);
    ReportPrinter p(t.session);
    QCOMPARE(p.PrintStatisticsReport(QStringLiteral("X-Abschlag"), statisticsRows()),
             ReportPrinter::Outcome::Printed);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), p.statisticsDocument(QStringLiteral("X-Abschlag"), statisticsRows(), 0));
    QVERIFY(t.prompts.asked.isEmpty());
}

void TstReportPrinter::noPrinter() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ReportPrinter p(t.session);
    QCOMPARE(p.PrintColumnReport(QStringLiteral("Leergut-Abrechnung"), {},
                                 QStringLiteral("BonPrinter"), 0, QStringLiteral("25l|8r|8r")),
             ReportPrinter::Outcome::NoPrinter);
    QVERIFY(t.prompts.askedContaining(QStringLiteral("Es wurde kein Bondrucker installiert.")));
    // Without clearing, prompts from the column report would still be in the list for the next
    // check. No voucher 1 is stored in this test, yet the missing printer is the outcome expected.
    t.prompts.asked.clear();
    QCOMPARE(p.PrintVoucherCopy(1), ReportPrinter::Outcome::NoPrinter);
    QVERIFY(t.prompts.askedContaining(QStringLiteral("Drucker wurde nicht erkannt.")));
}

QTEST_GUILESS_MAIN(TstReportPrinter)
#include "tst_reportprinter.moc"
