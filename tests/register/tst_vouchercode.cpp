/*
 * Data-driven checks of the voucher code that is printed as a barcode and later read back from a
 * scan. build() sends prefix, number and cents through VoucherCode::build and compares the status
 * and the twelve-digit text; scan() goes the other way with VoucherCode::receiptNumberFromScan.
 * roundTrip() joins the two, so that both sides must agree on the same layout of prefix, number
 * and five-digit amount. The tests share no state, and their order does not matter.
 */
#include "register/VoucherCode.h"

#include <QTest>

class TstVoucherCode : public QObject {
    Q_OBJECT
private slots:
    // The status travels as an int because build() compares it as an int. Refused rows expect an
    // empty code.
    void build_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const int ok = int(VoucherCode::Status::Ok);
        // 12,50 with prefix 29 and number 000123: cutting the whole text after 12 characters
        // would give 290001230125, whose amount field no longer reads 12,50. The amount keeps
        // its five digits; the number gives up its first digit.
        QTest::newRow("12,50 prefix 29 number 000123")
            << "29"
            << "000123" << qint64(1250) << ok << "290012301250";
        // 2 prefix digits, 5 number digits and 00343 make exactly 12, so nothing is padded or cut
        // in the number.
        QTest::newRow("3,43 five-digit number fits exactly")
            << "29"
            << "00042" << qint64(343) << ok << "290004200343";
        // 99999 cents fill all five amount digits; one cent more is the refused row further down.
        QTest::newRow("999,99 is the largest amount")
            << "29"
            << "00042" << qint64(99999) << ok << "290004299999";
        QTest::newRow("zero") << "29"
                              << "00001" << qint64(0) << ok << "290000100000";
        // 12 - 2 - 5 leaves five digits for the number, so 100123 becomes 00123. The amount 5 is
        // padded to 00005.
        QTest::newRow("number past 99999 keeps its last digits")
            << "29"
            << "100123" << qint64(5) << ok << "290012300005";
        // Without the zeros in front of 7 the text would be only 8 characters long and a reader
        // that counts positions would miss both fields.
        QTest::newRow("short number padded to keep the layout")
            << "29"
            << "7" << qint64(25) << ok << "290000700025";
        // 12 - 4 - 5 leaves three digits: 00042 is cut to 042, giving 2901, 042 and 00108.
        QTest::newRow("longer prefix leaves fewer number digits")
            << "2901"
            << "00042" << qint64(108) << ok << "290104200108";
        // With an empty prefix the number gets seven digits, so 00042 grows to 0000042 before the
        // amount 00108.
        QTest::newRow("no prefix") << ""
                                   << "00042" << qint64(108) << ok << "000004200108";
        // 100000 cents need six digits. Cutting one would print a wrong value, so no code comes
        // back at all.
        QTest::newRow("1.000,00 is refused")
            << "29"
            << "00042" << qint64(100000) << int(VoucherCode::Status::AmountTooLarge) << "";
        QTest::newRow("negative is refused")
            << "29"
            << "00042" << qint64(-25) << int(VoucherCode::Status::NegativeAmount) << "";
        // Seven prefix digits and five amount digits already use up the twelve, which leaves no
        // digit to identify the receipt.
        QTest::newRow("prefix without room for a number")
            << "2900000"
            << "00042" << qint64(25) << int(VoucherCode::Status::PrefixTooLong) << "";
    }
    void build() {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(qint64, cents);
        QFETCH(int, status);
        QFETCH(QString, code);
        const VoucherCode::Result r = VoucherCode::build(prefix, number, cents);
        // The status comes first, so a wrongly accepted or refused input is reported as such and
        // not as a mere text difference.
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.code, code);
        if (r.ok()) {
            QCOMPARE(r.code.size(), VoucherCode::kLength);
            // The amount is the last five digits, always whole.
            QCOMPARE(r.code.right(5).toLongLong(), cents);
            // When space is short the number is cut, not the prefix, since the reader recognises a
            // voucher by its prefix.
            QVERIFY(r.code.startsWith(prefix));
        } else {
            QVERIFY(!VoucherCode::message(r.status, cents).isEmpty());
        }
    }

    void tooLargeMessageAsksToSplit() {
        // 123456 cents must appear in German notation. The cashier has to learn the amount, the
        // limit, that the sum must be split and that nothing was booked.
        const QString m = VoucherCode::message(VoucherCode::Status::AmountTooLarge, qint64(123456));
        QVERIFY(m.contains(QStringLiteral("1.234,56")));
        QVERIFY(m.contains(QStringLiteral("999,99")));
        QVERIFY(m.contains(QStringLiteral("teilen")));
        QVERIFY(m.contains(QStringLiteral("nicht gebucht")));
    }

    void scan_data() {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        // Voucher layout: the digits between the prefix and the amount.
        QTest::newRow("EAN-13 of a voucher") << "2900042003434"
                                             << "29"
                                             << "00042";
        // The layout is recognised at 12 and at 13 characters, and both give the same number.
        QTest::newRow("12 digits without check digit") << "290004200343"
                                                       << "29"
                                                       << "00042";
        // 2901, 042, 00108 and a last digit: the number field shrinks to three digits, just as it
        // does when building.
        QTest::newRow("longer prefix") << "2901042001087"
                                       << "2901"
                                       << "042";
        // Anything else: characters 7 to 11.
        QTest::newRow("other prefix") << "4012345678901"
                                      << "29"
                                      << "56789";
        // Prefix and length fit a voucher, but the letters rule the layout out, so the characters
        // 7 to 11 are taken: EFGHI.
        QTest::newRow("not digits") << "29ABCDEFGHIJK"
                                    << "29"
                                    << "EFGHI";
        // Barcodes carry ASCII digits; digits of another script are not this layout.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("29\u0660\u0660\u0660\u0664\u0662\u0660\u0660\u0663\u0664"
                                 "\u0663\u0664")
            << "29" << QString::fromUtf8("\u0662\u0660\u0660\u0663\u0664");
        // One character too many for the voucher layout, although the prefix fits; positions 7 to
        // 11 hold 20034.
        QTest::newRow("14 characters") << "29000420034345"
                                       << "29"
                                       << "20034";
        // An empty prefix must not count as a match for each scan. Otherwise the voucher layout
        // would apply and give the seven digits 2900042.
        QTest::newRow("no prefix configured") << "2900042003434"
                                              << ""
                                              << "20034";
    }
    void scan() {
        QFETCH(QString, scan);
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QCOMPARE(VoucherCode::receiptNumberFromScan(scan, prefix), number);
    }

    void roundTrip() {
        // What the register prints is what the history reads back.
        const VoucherCode::Result r = VoucherCode::build("29", "00815", 1250);
        QVERIFY(r.ok());
        // The 7 stands in the place of the check digit. The EAN rule would give 3 for
        // 290081501250, so the reader must find the number without relying on a valid check digit.
        QCOMPARE(VoucherCode::receiptNumberFromScan(r.code + "7", "29"), QString("00815"));
    }
};

// The guiless main starts only a core application, so this test needs no display.
QTEST_GUILESS_MAIN(TstVoucherCode)
#include "tst_vouchercode.moc"
