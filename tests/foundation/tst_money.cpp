/*
 * Checks how Money turns euros held as double into cents and text, and how Cp1252 maps bytes to
 * characters. Amounts are limited to kMaxCents in either direction; what lies outside is shown as
 * "ungültig", and parse() refuses that text. The table-driven slots cover formatting and parsing,
 * checkedSums() covers additions at the limits, and cp1252RoundTrip() sends all 256 byte values
 * there and back.
 */
#include "foundation/Cp1252.h"
#include "foundation/Money.h"

#include <QTest>
#include <cmath>
#include <limits>

class TstMoney : public QObject {
    Q_OBJECT
private slots:
    // What is no amount never turns into a number: NaN, infinity and values beyond the range
    // once gave LLONG_MIN and printed as a huge negative amount.
    void amountsOutOfRange_data() {
        QTest::addColumn<double>("euros");
        QTest::addColumn<bool>("isAmount");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        // This is 123456.5 cents, and the row expects 123456, where rounding half up would give
        // 123457.
        QTest::newRow("ordinary") << 1234.565 << true << qint64(123456) << "1.234,56";
        QTest::newRow("largest") << 999999999999.99 << true << Money::kMaxCents
                                 << "999.999.999.999,99";
        QTest::newRow("a trillion") << 1e12 << false << Money::kMaxCents << "ungültig";
        QTest::newRow("huge negative") << -3e18 << false << -Money::kMaxCents << "ungültig";
        // NaN has no sign or size that could pick a limit, so toCents() gives 0.
        QTest::newRow("NaN") << std::nan("") << false << qint64(0) << "ungültig";
        QTest::newRow("infinity") << inf << false << Money::kMaxCents << "ungültig";
    }
    void amountsOutOfRange() {
        QFETCH(double, euros);
        QFETCH(bool, isAmount);
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(Money::isAmount(euros), isAmount);
        QCOMPARE(Money::centsOf(euros).has_value(), isAmount);
        QCOMPARE(Money::toCents(euros), cents);
        QCOMPARE(Money::format(euros), text);
        double parsed = 0;
        // Feeds the output of format() back, so the two must agree on what is an amount. Only the
        // result is compared, because 1234.565 has lost its third decimal in the text.
        QCOMPARE(Money::parse(text, &parsed), isAmount);
    }

    void parseRefusesWhatIsNoAmount_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("beyond the range") << "1000000000000";
        // Four hundred nines exceed the largest double, about 1.8e308, so no finite value exists
        // for this text.
        QTest::newRow("beyond double") << QString(400, QLatin1Char('9'));
        QTest::newRow("dot form beyond the range") << "99999999999999.99";
    }
    void parseRefusesWhatIsNoAmount() {
        QFETCH(QString, text);
        // A marker value: a refused text must leave the caller's variable untouched.
        double v = 42;
        QVERIFY(!Money::parse(text, &v));
        QCOMPARE(v, 42.0);
    }

    // Quantities and rates as the lists show them: no thousands dots, no trailing zeros.
    void plainNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << 6 << "12";
        QTest::newRow("half") << 2.5 << 3 << "2,5";
        QTest::newRow("rate") << 10.7 << 6 << "10,7";
        QTest::newRow("zero") << 0.0 << 4 << "0";
        // Rounds to zero at three decimals, and the sign must go with it, or the list would show
        // "-0".
        QTest::newRow("negative zero") << -0.00001 << 3 << "0";
        QTest::newRow("negative") << -3.0 << 3 << "-3";
        QTest::newRow("no thousands dot") << 12345.5 << 3 << "12345,5";
        // The digit before the half is an even 2, so it stays; rounding half up would give 0,013.
        QTest::newRow("half to even") << 0.0125 << 3 << "0,012";
        // The sum is 0.30000000000000004 as a double. Six decimals cut off the rest, and the
        // trailing zeros are dropped.
        QTest::newRow("binary noise") << 0.1 + 0.2 << 6 << "0,3";
    }
    void plainNumbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(Money::formatNumber(value, decimals), text);
    }

    void checkedSums() {
        // Starts one cent below the limit, so the first addition lands exactly on it and the
        // second would pass it. A refused addition leaves the sum as it was.
        qint64 sum = Money::kMaxCents - 1;
        QVERIFY(Money::addCents(&sum, 1));
        QCOMPARE(sum, Money::kMaxCents);
        QVERIFY(!Money::addCents(&sum, 1));
        QCOMPARE(sum, Money::kMaxCents);
        sum = std::numeric_limits<qint64>::max();
        QVERIFY(!Money::addCents(&sum, 1)); // would wrap around
        sum = 0;
        // The smallest qint64 has no positive counterpart, so a range check that negates it would
        // overflow.
        QVERIFY(!Money::addCents(&sum, std::numeric_limits<qint64>::min()));
        QCOMPARE(sum, qint64(0));
        QCOMPARE(Money::formatCents(std::numeric_limits<qint64>::min()), QString("ungültig"));
    }

    // Every byte read from a file is written back unchanged, the five bytes Windows-1252
    // leaves unassigned (81, 8D, 8F, 90, 9D) included.
    void cp1252RoundTrip() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Compared as hex so that a failure shows readable digits instead of control bytes.
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)).toHex(), all.toHex());
        QVERIFY(Cp1252::canEncode(Cp1252::decode(all)));
        QVERIFY(!Cp1252::canEncode(QStringLiteral("Grüße ☺")));
        QCOMPARE(Cp1252::encode(QStringLiteral("€")), QByteArray("\x80"));
    }
};

QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
