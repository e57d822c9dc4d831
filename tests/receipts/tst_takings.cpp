/*
 * Stores receipts in a home's database and compares one operator's X-report and the takings
 * overview with expected texts. The data functions pair each engine with a scenario, fill() turns
 * the scenario into stored receipts, and texts() flattens the finished report so that whole row
 * lists compare at once. Receipts have to be stored before the report is created. The dates and
 * amounts in fill() belong together with the expected rows, and the periods rely on the home's
 * clock standing at 5 March 2024, 14:07:31.
 */
#include "StoredReceipts.h"
#include "TestHome.h"
#include "foundation/Sql.h"
#include "receipts/TakingsOverview.h"
#include "receipts/XReport.h"

#include <QTest>

namespace {
using Line = StoredReceipts::Line;

// Seconds are zero, so a period start taken from a receipt can be compared exactly.
QDateTime at(int y, int m, int d, int h, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// plu takes a line code such as "LG" or an article ID such as "4711". price is for one unit, so
// quantity 2 at 0.25 makes 0.50; storno 1 marks a voided line.
Line line(const char* plu, double quantity, double price, double rate, int storno = 0) {
    Line l;
    l.plu = QString::fromLatin1(plu);
    l.quantity = quantity;
    l.price = price;
    l.rate = rate;
    l.storno = storno;
    return l;
}

// Rows as "label|value" texts, for comparing whole lists.
QStringList texts(const ReportRows& rows) {
    // A row without cells still ends in the bar: an empty spacer row becomes "|". Several cells
    // follow one another, as in "1|Mehrweg 0,08|0,08|10".
    QStringList out;
    for (const ReportRow& r : rows)
        out << r.text + QLatin1Char('|') + r.cells.join(QLatin1Char('|'));
    return out;
}

// Goes through the test data as int and is cast back in the tests. A new value needs a branch in
// fill() and, for the X-report, its start in xReport(), where a scenario not named is taken to
// start at 12:00.
enum Scenario {
    NoReceipt,
    CashIn,
    TwoLinesAt19,
    ThreeSmallLines,
    VoidedAndDiscount,
    HalfToEven,
    RateBeforePeriod,
    OldReceipt,
    CashInAndCancellation,
};

void fill(StoredReceipts& s, Scenario scenario) {
    switch (scenario) {
    case NoReceipt:
        break;
    case CashIn: {
        // eingabe makes this a cash-in receipt. Its 5.00 and 1.00 stay out of the X-report's
        // turnover and counts, so 0.25 from the sale remains and no 7 % row appears. Its time
        // still opens the period, at 10:00 and not at the sale's 11:00.
        StoredReceipts::Head cash;
        cash.datum = at(2024, 3, 5, 10);
        cash.eingabe = true;
        const qint64 c = s.addReceipt(cash);
        s.addLine(c, line("LG", 5, 1.00, 19));
        s.addLine(c, line("LG", 1, 1.00, 7));
        s.addLine(s.addSale("2", at(2024, 3, 5, 11)), line("LG", 1, 0.25, 19));
        break;
    }
    case TwoLinesAt19: {
        // Each line of 1.00 has net 0.84 and VAT 0.16, together 1.68 and 0.32.
        const qint64 r = s.addSale("2", at(2024, 3, 5, 12));
        s.addLine(r, line("LG", 1, 1.00, 19));
        s.addLine(r, line("LG", 1, 1.00, 19));
        break;
    }
    case ThreeSmallLines: {
        // Per line 0,15 has net 0,13 and VAT 0,02: three lines give 0,06, not the 0,07 of
        // the sum 0,45.
        const qint64 r = s.addSale("2", at(2024, 3, 5, 12));
        for (int i = 0; i < 3; ++i)
            s.addLine(r, line("LG", 1, 0.15, 19));
        break;
    }
    case VoidedAndDiscount: {
        // Turnover is 0.50 + 0.25 - 0.10 = 0.65 and VAT, line by line, 0.08 + 0.04 - 0.02 = 0.10.
        // The count of empties is 2, from the first line alone.
        const qint64 r = s.addSale("2", at(2024, 3, 5, 9));
        s.addLine(r, line("LG", 2, 0.25, 19));
        s.addLine(r, line("LG", 1, 0.25, 19, 1)); // voided: in the totals, not counted
        s.addLine(r, line("ART", 1, -0.10, 19));  // discount: in the totals, not counted
        s.addLine(r, line("GS", 1, 10.00, 19));   // voucher: left out
        // Another operator's receipt is not in this operator's report.
        s.addLine(s.addSale("3", at(2024, 3, 5, 10)), line("LG", 10, 1.00, 19));
        break;
    }
    case HalfToEven: {
        // The amounts are rounded before they are added: 0.12 + 0.14 = 0.26, where rounding halves
        // up would give 0.27. The quantities 0.5 + 0.5 count as one piece.
        const qint64 r = s.addSale("2", at(2024, 3, 5, 12));
        s.addLine(r, line("LG", 0.5, 0.25, 19)); // 0,125 -> 0,12
        s.addLine(r, line("LG", 0.5, 0.27, 19)); // 0,135 -> 0,14
        break;
    }
    case RateBeforePeriod: {
        // The closing ends at 8:00, and there the report's period starts. The receipt below that
        // carries its number, 1, is already closed, so its 5.00 is left out.
        s.addClosing(1, at(2024, 3, 5, 8));
        StoredReceipts::Head closed;
        closed.datum = at(2024, 3, 4, 17);
        closed.zabschlag = 1;
        s.addLine(s.addReceipt(closed), line("LG", 5, 1.00, 19));
        // Left open by the closing although it is older than the closing's end.
        s.addLine(s.addSale("2", at(2024, 3, 4, 18)), line("LG", 1, 1.00, 7));
        // With the open sale of the evening before, turnover is 2.00 and VAT 0.07 + 0.16 = 0.23.
        // The rate rows show just the 19 % of this sale: the 7 % sale lies before the period, so
        // it is in the totals but has no row.
        s.addLine(s.addSale("2", at(2024, 3, 5, 9)), line("LG", 1, 1.00, 19));
        break;
    }
    case OldReceipt:
        // Dated before the overview's start of 5 February, so its 2.50 is left out although the
        // receipt is open. The second sale alone gives 4 x 0.25 = 1.00.
        s.addLine(s.addSale("2", at(2024, 1, 20, 10)), line("LG", 10, 0.25, 19));
        s.addLine(s.addSale("2", at(2024, 2, 20, 10)), line("LG", 4, 0.25, 19));
        break;
    case CashInAndCancellation: {
        // As in the X-report, the cash-in sets the start, here 10:00, without adding to the
        // turnover.
        StoredReceipts::Head cash;
        cash.datum = at(2024, 3, 5, 10);
        cash.eingabe = true;
        s.addLine(s.addReceipt(cash), line("LG", 3, 0.25, 19));
        const qint64 sale = s.addSale("2", at(2024, 3, 5, 11));
        s.addLine(sale, line("LG", 2, 0.25, 19));
        s.addLine(sale, line("4711", 1, 2.00, 7));
        // A line whose name is null stays out of the turnover: 0.50 + 2.00 from the sale less 0.50
        // from the cancellation is 2.00, not 2.25.
        Line nameless = line("LG", 1, 0.25, 19);
        nameless.nullName = true;
        s.addLine(sale, nameless);
        // Cancels out the sale's 19 % line, yet the 19 % row stays in the overview with 0,00. The
        // cancellation is not counted as a receipt, so their number remains 1.
        StoredReceipts::Head cancel;
        cancel.datum = at(2024, 3, 5, 12);
        cancel.artikel = QStringLiteral("Storno");
        s.addLine(s.addReceipt(cancel), line("LG", -2, 0.25, 19));
        break;
    }
    }
}
} // namespace

class TstTakings : public QObject {
    Q_OBJECT
private slots:
    void xReport_data();
    void xReport();
    void overview_data();
    void overview();
    void stock_data() { TestHome::addEngineRows(); }
    void stock();
    void dateLabel_data();
    void dateLabel();
    void rateAndCountTexts();
};

void TstTakings::xReport_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QStringList>("expected"); // rows after the two period rows

    const QString nil = QStringLiteral("|");
    struct Case {
        const char* name;
        Scenario scenario;
        QStringList rows;
    };
    // The rate rows are the part that varies. With no receipt there are none; otherwise a rate
    // found in the period has one row below the turnover and one below the VAT.
    const QList<Case> cases = {
        {"no open receipt",
         NoReceipt,
         {nil, "Umsatz gesamt:|0,00 EUR", "Gesamt ohne MwSt.:|0,00 EUR", "MwSt.insgesamt:|0,00 EUR",
          nil, "Anzahl der Rechnungen:|0", "Anzahl des Leergutes:|0", nil}},
        {"cash-in receipt",
         CashIn,
         {nil, "Umsatz gesamt:|0,25 EUR", "davon mit MwSt.19%: |0,25 EUR",
          "Gesamt ohne MwSt.:|0,21 EUR", "MwSt.insgesamt:|0,04 EUR", "davon MwSt.19%: |0,04 EUR",
          nil, "Anzahl der Rechnungen:|1", "Anzahl des Leergutes:|1", nil}},
        {"two lines of 1,00 at 19 %",
         TwoLinesAt19,
         {nil, "Umsatz gesamt:|2,00 EUR", "davon mit MwSt.19%: |2,00 EUR",
          "Gesamt ohne MwSt.:|1,68 EUR", "MwSt.insgesamt:|0,32 EUR", "davon MwSt.19%: |0,32 EUR",
          nil, "Anzahl der Rechnungen:|1", "Anzahl des Leergutes:|2", nil}},
        {"VAT rounded per line",
         ThreeSmallLines,
         {nil, "Umsatz gesamt:|0,45 EUR", "davon mit MwSt.19%: |0,45 EUR",
          "Gesamt ohne MwSt.:|0,39 EUR", "MwSt.insgesamt:|0,06 EUR", "davon MwSt.19%: |0,06 EUR",
          nil, "Anzahl der Rechnungen:|1", "Anzahl des Leergutes:|3", nil}},
        {"voided, discount and voucher lines",
         VoidedAndDiscount,
         {nil, "Umsatz gesamt:|0,65 EUR", "davon mit MwSt.19%: |0,65 EUR",
          "Gesamt ohne MwSt.:|0,55 EUR", "MwSt.insgesamt:|0,10 EUR", "davon MwSt.19%: |0,10 EUR",
          nil, "Anzahl der Rechnungen:|1", "Anzahl des Leergutes:|2", nil}},
        {"halves to the even cent",
         HalfToEven,
         {nil, "Umsatz gesamt:|0,26 EUR", "davon mit MwSt.19%: |0,26 EUR",
          "Gesamt ohne MwSt.:|0,22 EUR", "MwSt.insgesamt:|0,04 EUR", "davon MwSt.19%: |0,04 EUR",
          nil, "Anzahl der Rechnungen:|1", "Anzahl des Leergutes:|1", nil}},
        {"rate only before the period",
         RateBeforePeriod,
         {nil, "Umsatz gesamt:|2,00 EUR", "davon mit MwSt.19%: |1,00 EUR",
          "Gesamt ohne MwSt.:|1,77 EUR", "MwSt.insgesamt:|0,23 EUR", "davon MwSt.19%: |0,16 EUR",
          nil, "Anzahl der Rechnungen:|2", "Anzahl des Leergutes:|2", nil}},
    };
    // The engine is part of the row name, since the case names alone would repeat for each engine.
    for (const QString& engine : TestHome::engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + QStringLiteral(": ") + QLatin1String(c.name)))
                << engine << int(c.scenario) << c.rows;
}

void TstTakings::xReport() {
    QFETCH(QString, engine);
    QFETCH(int, scenario);
    QFETCH(QStringList, expected);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts s(t.db->main());
    fill(s, Scenario(scenario));

    const XReport r = XReport::forOperator(t.session, QStringLiteral("2"));
    const QDateTime now = t.clock->now();
    // The period begins at the last closing's end if there is one (8:00), else at the first open
    // receipt, cash-in included, and is empty at the present moment if there is neither.
    const QDateTime start = scenario == NoReceipt           ? now
                            : scenario == CashIn            ? at(2024, 3, 5, 10)
                            : scenario == VoidedAndDiscount ? at(2024, 3, 5, 9)
                            : scenario == RateBeforePeriod  ? at(2024, 3, 5, 8)
                                                            : at(2024, 3, 5, 12);
    QCOMPARE(r.start(), start);
    QCOMPARE(r.end(), now);
    const QStringList rows = texts(r.rows(QStringLiteral("EUR")));
    // value() gives an empty text when the list is too short, so a missing row fails the
    // comparison instead of being read at a bad index. The start varies by scenario, which is why
    // the period rows are not part of the expected list.
    QCOMPARE(rows.value(0), QStringLiteral("von ") + start.toString("dd.MM.yyyy HH:mm:ss") + "|");
    QCOMPARE(rows.value(1), QStringLiteral("bis  05.03.2024 14:07:31|"));
    QCOMPARE(rows.mid(2), expected);
}

void TstTakings::overview_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("expected");
    struct Case {
        const char* name;
        Scenario scenario;
        QDateTime start;
        QStringList rows;
    };
    // The overview has one row per rate, for its VAT, and adds the goods sold and the value of the
    // empties. With an open receipt from 20 January the start goes back no further than 5
    // February, 14:07, a month before the clock's time without its seconds. With nothing open the
    // start is the clock's time, seconds included.
    const QList<Case> cases = {
        {"no open receipts",
         NoReceipt,
         QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)),
         {"Umsatz gesamt:|0,00 EUR", "Gesamt ohne MwSt.:|0,00 EUR", "MwSt.insgesamt:|0,00 EUR", "|",
          "Anzahl der Rechnungen:|0", "Anzahl der verkauften Waren:|0", "Anzahl des Leergutes:|0",
          "Leergut gesamt:|0,00 EUR"}},
        {"oldest open receipt 45 days old",
         OldReceipt,
         QDateTime(QDate(2024, 2, 5), QTime(14, 7)),
         {"Umsatz gesamt:|1,00 EUR", "Gesamt ohne MwSt.:|0,84 EUR", "MwSt.insgesamt:|0,16 EUR",
          "davon MwSt.19%: |0,16 EUR", "|", "Anzahl der Rechnungen:|1",
          "Anzahl der verkauften Waren:|0", "Anzahl des Leergutes:|4", "Leergut gesamt:|1,00 EUR"}},
        {"cash-in, cancellation and nameless lines",
         CashInAndCancellation,
         QDateTime(QDate(2024, 3, 5), QTime(10, 0)),
         {"Umsatz gesamt:|2,00 EUR", "Gesamt ohne MwSt.:|1,87 EUR", "MwSt.insgesamt:|0,13 EUR",
          "davon MwSt.7%: |0,13 EUR", "davon MwSt.19%: |0,00 EUR", "|", "Anzahl der Rechnungen:|1",
          "Anzahl der verkauften Waren:|1", "Anzahl des Leergutes:|3", "Leergut gesamt:|0,75 EUR"}},
        {"VAT rounded per line",
         ThreeSmallLines,
         QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
         {"Umsatz gesamt:|0,45 EUR", "Gesamt ohne MwSt.:|0,39 EUR", "MwSt.insgesamt:|0,06 EUR",
          "davon MwSt.19%: |0,06 EUR", "|", "Anzahl der Rechnungen:|1",
          "Anzahl der verkauften Waren:|0", "Anzahl des Leergutes:|3", "Leergut gesamt:|0,45 EUR"}},
    };
    for (const QString& engine : TestHome::engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + QStringLiteral(": ") + QLatin1String(c.name)))
                << engine << int(c.scenario) << c.start << c.rows;
}

void TstTakings::overview() {
    QFETCH(QString, engine);
    QFETCH(int, scenario);
    QFETCH(QDateTime, start);
    QFETCH(QStringList, expected);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts s(t.db->main());
    fill(s, Scenario(scenario));

    const TakingsOverview o = TakingsOverview::forNow(t.session);
    QCOMPARE(o.start(), start);
    QCOMPARE(o.end(), t.clock->now());
    QCOMPARE(texts(o.figureRows(QStringLiteral("EUR"))), expected);
}

void TstTakings::stock() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts s(t.db->main());
    // Movements of one deposit kind add up: 12 - 2 = 10. Kinds without a movement are still
    // listed, with 0.
    s.addStock(1, 12);
    s.addStock(1, -2); // returned to a supplier
    s.addStock(2, 5);
    const TakingsOverview o = TakingsOverview::forNow(t.session);
    QCOMPARE(texts(o.stockReportRows()),
             QStringList({"1|Mehrweg 0,08|0,08|10", "2|Mehrweg 0,15|0,15|5", "3|Einweg 0,25|0,25|0",
                          "4|Kasten 1,50|1,50|0", "5|Kasten 3,10|3,10|0"}));
}

void TstTakings::dateLabel_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("label");
    QTest::newRow("Tuesday of week 10") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31))
                                        << "05.03.2024  14:07:31, Dienstag, 10.KW";
    // 1 January 2023 is a Sunday and by ISO counting still in week 52 of 2022, so the week can
    // belong to another year than the date beside it.
    QTest::newRow("New Year's Day in the last week")
        << QDateTime(QDate(2023, 1, 1), QTime(0, 0, 5)) << "01.01.2023  00:00:05, Sonntag, 52.KW";
    QTest::newRow("single-digit week")
        << QDateTime(QDate(2024, 1, 1), QTime(23, 59, 59)) << "01.01.2024  23:59:59, Montag, 1.KW";
}

void TstTakings::dateLabel() {
    QFETCH(QDateTime, now);
    QFETCH(QString, label);
    QCOMPARE(TakingsOverview::dateLabel(now), label);
}

// Both texts use a decimal comma and drop needless decimals. Counts can be fractional or negative,
// because line quantities can be.
void TstTakings::rateAndCountTexts() {
    QCOMPARE(SalesTotals::rateText(19), QStringLiteral("19"));
    QCOMPARE(SalesTotals::rateText(10.7), QStringLiteral("10,7"));
    QCOMPARE(SalesTotals::rateText(0), QStringLiteral("0"));
    QCOMPARE(SalesTotals::countText(2.5), QStringLiteral("2,5"));
    QCOMPARE(SalesTotals::countText(-3), QStringLiteral("-3"));
}

// The reports are compared as texts and no window is shown, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstTakings)
#include "tst_takings.moc"
