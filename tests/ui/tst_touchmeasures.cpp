/*
 * Checks calculations that need no window: twips to pixels and back, stored colour numbers to a
 * QColor, and text made to fit a width by a smaller font or by line breaks. Most tests are tables
 * of input and expected result. The text tests measure with the font in use instead of expecting
 * fixed sizes, so they do not hang on one particular font.
 */
#include "ui/TextFit.h"
#include "ui/Twips.h"
#include "ui/WindowsColour.h"

#include <QFontMetrics>
#include <QTest>

// The measures of the touch windows: designed sizes in twips, colours stored the Windows way,
// type that shrinks to fit.
class TstTouchMeasures : public QObject {
    Q_OBJECT
private slots:
    void twips_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("96 dpi: 15 twips a pixel") << 96.0 << 1.0 << 1050.0 << 70;
        QTest::newRow("96 dpi, one inch") << 96.0 << 1.0 << 1440.0 << 96;
        QTest::newRow("96 dpi, rounded not cut") << 96.0 << 1.0 << 29.0 << 2;
        QTest::newRow("120 dpi") << 120.0 << 1.0 << 1440.0 << 120;
        QTest::newRow("144 dpi, half") << 144.0 << 1.0 << 720.0 << 72;
        // 7575 / 15 = 505 pixels, times 1.5 is 757.5, rounded up to 758.
        QTest::newRow("scaled 1.5") << 96.0 << 1.5 << 7575.0 << 758;
        QTest::newRow("zero") << 96.0 << 1.0 << 0.0 << 0;
        QTest::newRow("no dpi reported counts as 72") << 0.0 << 1.0 << 1440.0 << 72;
        QTest::newRow("no scale counts as 1") << 96.0 << 0.0 << 1440.0 << 96;
    }
    void twips() {
        QFETCH(double, dpi);
        QFETCH(double, scale);
        QFETCH(double, twips);
        QFETCH(int, pixels);
        const Twips t(dpi, scale);
        QCOMPARE(t.toPixels(twips), pixels);
        // Back again, within the half pixel the rounding may lose.
        QVERIFY(qAbs(t.fromPixels(pixels) - twips) <= Twips::kPerInch / (2 * t.dpi() * t.scale()));
    }

    void twipsOfAWindowFollowItsScreen() {
        QImage image(10, 10, QImage::Format_RGB32);
        // An image is used because its resolution can be set freely. 120 / 0.0254 rounds to 4724
        // dots a metre, which is 119.99 dpi and must still give 120 pixels for an inch.
        image.setDotsPerMeterY(qRound(120 / 0.0254));
        QCOMPARE(Twips::of(image).toPixels(1440), 120);
        QCOMPARE(Twips::of(image, 2.0).toPixels(1440), 240);
    }

    void windowsColour_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        // Must equal the fallback that windowsColour() hands to fromText(). No valid row has this
        // colour, so a rejected text cannot pass for an accepted one.
        const QColor fallback(1, 2, 3);
        // 12632319 is 0xC0C0FF: blue C0 in the high byte, green C0 in the middle, red FF in the
        // low one. Read in the usual RGB order it would be light blue.
        QTest::newRow("light red, red in the low byte") << "12632319" << QColor(0xFF, 0xC0, 0xC0);
        QTest::newRow("pure red") << "255" << QColor(255, 0, 0);
        QTest::newRow("pure green") << "65280" << QColor(0, 255, 0);
        QTest::newRow("pure blue") << "16711680" << QColor(0, 0, 255);
        QTest::newRow("black") << "0" << QColor(0, 0, 0);
        QTest::newRow("white") << "16777215" << QColor(255, 255, 255);
        QTest::newRow("blanks around") << " 8421504 " << QColor(128, 128, 128);
        // 2^24, one above white, the largest value three bytes hold.
        QTest::newRow("too large") << "16777216" << fallback;
        QTest::newRow("negative (a system colour)") << "-2147483633" << fallback;
        QTest::newRow("not a number") << "&HC0C0FF" << fallback;
        QTest::newRow("empty") << "" << fallback;
    }
    void windowsColour() {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        QCOMPARE(WindowsColour::fromText(stored, QColor(1, 2, 3)), colour);
    }

    void windowsColourOfANumber() {
        QCOMPARE(WindowsColour::fromNumber(0xC0C0FF), QColor(0xFF, 0xC0, 0xC0));
        // With no fallback to return, a number outside 0 to 0xFFFFFF gives an invalid colour.
        QVERIFY(!WindowsColour::fromNumber(-1).isValid());
        QVERIFY(!WindowsColour::fromNumber(0x1000000).isValid());
    }

    // The type is the largest that fits: one step larger would not, unless it is the size
    // asked for. Every line counts; a font sized in pixels shrinks by pixels.
    void fittingFont_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pixels");
        QTest::newRow("fits as it is") << "0,00" << 2000 << false;
        QTest::newRow("long total") << "12.345,67" << 160 << false;
        QTest::newRow("second line wider") << "Bediener\nwechseln und mehr" << 120 << false;
        QTest::newRow("pixel font") << QString(28, '0') << 300 << true;
    }
    void fittingFont() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, pixels);
        QFont start;
        if (pixels)
            start.setPixelSize(40);
        else
            start.setPointSizeF(30);
        const QFont f = TextFit::fittingFont(start, text, width, 7);
        QVERIFY(TextFit::widestLine(text, f) <= width);
        // A font returns -1 for the unit its size was not set in, so the size is read in the unit
        // it started with.
        const double size = pixels ? f.pixelSize() : f.pointSizeF();
        const double asked = pixels ? 40 : 30;
        QVERIFY(size <= asked);
        if (size < asked) {
            QFont larger = f;
            if (pixels)
                larger.setPixelSize(f.pixelSize() + 1);
            else
                larger.setPointSizeF(f.pointSizeF() + 1);
            QVERIFY(TextFit::widestLine(text, larger) > width);
        }
    }

    void fittingFontStopsAtTheSmallest() {
        QFont start;
        start.setPointSizeF(20);
        // 5 pixels cannot hold this text, so the size goes down to the minimum of 7 and is
        // returned although the text still overflows. The bounds below leave room for a last step
        // landing slightly under 7.
        const QFont f = TextFit::fittingFont(start, QStringLiteral("Ein sehr langer Text"), 5, 7);
        QVERIFY(f.pointSizeF() <= 7);
        QVERIFY(f.pointSizeF() > 6);
    }

    void wrapped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInChars");
        QTest::addColumn<QString>("lines");
        QTest::newRow("one line") << "Einweg 0,25" << 40 << "Einweg 0,25";
        QTest::newRow("broken at the blank") << "Art. löschen" << 8 << "Art.\nlöschen";
        // A word wider than the limit is not split, so its line overruns the width.
        QTest::newRow("long word alone")
            << "Mehrwegflaschenkasten klein" << 8 << "Mehrwegflaschenkasten\nklein";
        QTest::newRow("extra blanks dropped") << "  Bon   drucken " << 40 << "Bon drucken";
    }
    void wrapped() {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFont f;
        f.setPointSizeF(12);
        // The width is counted in letters n of the same font, so the rows do not depend on its
        // pixel size: 8 of them hold "Art." but not "Art. löschen".
        const int width = QFontMetrics(f).horizontalAdvance(QString(widthInChars, 'n'));
        QTEST(TextFit::wrapped(text, f, width), "lines");
    }
};

QTEST_MAIN(TstTouchMeasures)
#include "tst_touchmeasures.moc"
