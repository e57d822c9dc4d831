// The customer window on a second monitor. The offscreen platform is given two screens side by
// side: the primary one at the left, the customer's monitor right of it.
#include "OffscreenScreens.h"
#include "TestHome.h"
#include "customerdisplay/CustomerDisplay.h"
#include "customerdisplay/windows/CustomerWindow.h"
#include "foundation/ShippedFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The two rectangles meet at x = 1024, so the customer's monitor starts exactly where the primary
// one ends. Its shape, 1280 / 720 = 1.78, lies above the 1.5 limit, and the row with empty sizes
// needs that to expect the wide background.
const QRect kPrimary(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 1280, 720);

// Sets just the five fields these tests look at. Amounts are passed as finished text with a
// decimal comma, as the list is expected to show them.
LineRecord row(const QString& plu, const QString& name, const QString& quantity,
               const QString& price, const QString& total) {
    LineRecord r;
    r.set(LineRecord::Plu, plu);
    r.set(LineRecord::Name, name);
    r.set(LineRecord::Quantity, quantity);
    r.set(LineRecord::UnitPrice, price);
    r.set(LineRecord::LineTotal, total);
    return r;
}

// Reads a row through the model in column order, so a comparison with the result also fails when
// two columns change places.
QStringList cells(const QTableView* view, int r) {
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->index(r, c).data().toString();
    return out;
}
} // namespace

// Where a test opens a window, it declares home, display and window in this order. The window is
// built on the display's screen object and the home's settings, and is destroyed before either of
// them.
class TstCustomerWindow : public QObject {
    Q_OBJECT

    static QString labelText(const QWidget& w, const char* name) {
        // A missing label gives a text of its own instead of an empty one, because some checks
        // expect an empty label and would otherwise pass without it.
        auto* l = w.findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<missing>");
    }

private slots:
    void initTestCase() {
        // The placement checks mean something only if the platform really took over both screens,
        // so this is settled before any other test runs.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kPrimary);
    }

    // Size from the settings or from the second monitor, the wide background above 1.5, and the
    // place right of the primary screen.
    void layoutAndPlacement_data() {
        // Width and height are text because that is how they are written to the settings; "size"
        // is what the window must make of them.
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("background");
        // 800 / 600 = 1.33, below the limit, so the normal picture is expected.
        QTest::newRow("settings 800 x 600")
            << "800"
            << "600" << QSize(800, 600) << "images/template_KD1.jpg";
        QTest::newRow("empty: the monitor, wide")
            << ""
            << "" << kSecond.size() << "images/w_template_KD1.jpg";
        // 900 / 600 is exactly 1.5. The limit itself still belongs to the normal picture, so
        // changing the test for "wide" to "at least 1.5" breaks this row.
        QTest::newRow("exactly 1.5 is not wide")
            << "900"
            << "600" << QSize(900, 600) << "images/template_KD1.jpg";
        // Larger than the 1280 x 720 monitor: the size from the settings counts in full and is not
        // cut to the screen.
        QTest::newRow("1600 x 900 is wide")
            << "1600"
            << "900" << QSize(1600, 900) << "images/w_template_KD1.jpg";
    }
    void layoutAndPlacement() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, size);
        QFETCH(QString, background);
        TestHome home;
        QVERIFY(home.ok());
        // The settings are written before display and window exist, so both find them from the
        // start.
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayWidth", width);
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayHeight", height);
        CustomerDisplay display(*home.settings, true);
        CustomerWindow window(display.screen(), *home.settings);
        // Maximized first, so that moving to the second monitor has to end that state; otherwise
        // the size from the settings would have no effect.
        window.showMaximized();
        window.showOnSecondMonitor();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The top left corner is (1024, 0) in each row, whatever the size.
        QCOMPARE(window.geometry(), QRect(kSecond.topLeft(), size));
        QCOMPARE(window.screen()->geometry(), kSecond);
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.layoutInUse().backgroundPath, home.path(background));
        // Comparing paths would also pass for a file that is not there; loading it proves that it
        // is a readable picture.
        QVERIFY(!QPixmap(window.layoutInUse().backgroundPath).isNull());
        // The list panel takes the right half.
        const QRect list = window.listView()->geometry();
        QVERIFY(list.left() > size.width() / 2);
        QVERIFY(list.right() < size.width());
        // "Gesamt: " with its 20 places fits the label whatever the window's size.
        auto* total = window.findChild<QLabel*>("lblGesamt");
        // 28 digits are the 8 characters of "Gesamt: " plus the 20 places of the amount.
        QVERIFY(QFontMetrics(total->font()).horizontalAdvance(QString(28, '0')) <= total->width());
    }

    // The register's list refresh, a new line and a completed receipt, as the customer sees
    // them.
    void mirrorsTheRegister() {
        TestHome home;
        QVERIFY(home.ok());
        CustomerDisplay display(*home.settings, true);
        CustomerWindow window(display.screen(), *home.settings);
        window.showOnSecondMonitor();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* view = window.listView();

        // The texts before the first call from the register. The greeting gets its exclamation
        // mark only through showGreeting().
        QCOMPARE(labelText(window, "lblGesamt"), QString("Gesamt: 0,00"));
        QCOMPARE(labelText(window, "lblZurueck"), QString("Zurück: 0,00"));
        QCOMPARE(labelText(window, "lblGruss"), QString("Herzlich Willkommen"));
        display.showGreeting();
        QCOMPARE(labelText(window, "lblGruss"), QString("Herzlich Willkommen!"));

        LineList rows{row("LG", "Flasche 0,25", "1", "0,25", "0,25")};
        display.showList(rows, "0,25");
        QCOMPARE(view->model()->rowCount(), 1);
        rows << row("OPT", "Farbe grün", "", "", "")
             << row("LG", "Kiste Bier", "12", "0,08", "0,96")
             << row("PF", "Pfand Flasche", "1", "2,22", "2,22");
        // The whole list is handed over again. With the first row already shown, 3 rows and not 4
        // prove that the call replaces the old content.
        display.showList(rows, "3,43");
        QCOMPARE(view->model()->rowCount(), 3); // no "OPT" row
        // The customer's columns are quantity, name, unit price and total; the PLU does not
        // appear.
        QCOMPARE(cells(view, 0), QStringList({"1", "Flasche 0,25", "0,25", "0,25"}));
        QCOMPARE(cells(view, 1), QStringList({"12", "Kiste Bier", "0,08", "0,96"}));
        QCOMPARE(cells(view, 2), QStringList({"1", "Pfand Flasche", "2,22", "2,22"}));
        // With nothing selected, value(0) gives an invalid index with row -1, so the check fails
        // cleanly instead of reading past an empty list.
        QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 2); // the last row
        // The amount is right-aligned in 20 places: "3,43" has 4 characters, so 16 blanks come
        // before it.
        QCOMPARE(labelText(window, "lblGesamt"), "Gesamt: " + QString(16, ' ') + "3,43");
        QCOMPARE(labelText(window, "lblZurueck"), QString());

        // The rows stay the same and just the total differs: the shown amount is the text passed
        // in, not a sum of the rows. Its 8 characters leave 12 blanks.
        display.showList(rows, "1.234,56");
        QCOMPARE(labelText(window, "lblGesamt"), "Gesamt: " + QString(12, ' ') + "1.234,56");

        display.showReceiptDone();
        QCOMPARE(view->model()->rowCount(), 0);
        // After a receipt the zero is padded like any other amount, unlike the unpadded text a new
        // window starts with.
        QCOMPARE(labelText(window, "lblGesamt"), "Gesamt: " + QString(16, ' ') + "0,00");
        QCOMPARE(labelText(window, "lblZurueck"), QString());
        QCOMPARE(labelText(window, "lblGruss"), QString("Danke für Ihren Einkauf!"));

        // Headers as the customer reads them.
        QStringList headers;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            headers << view->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"ANZ.", "ARTIKEL", "PREIS", "GESAMT"}));
    }

    // Without the second-screen flag the register's calls leave the customer window alone.
    void withoutSecondScreenNothingChanges() {
        TestHome home;
        QVERIFY(home.ok());
        CustomerDisplay display(*home.settings, false);
        display.showGreeting();
        display.showList({row("LG", "Flasche", "1", "0,25", "0,25")}, "0,25");
        // No window is needed here: the screen object holds the list and the texts itself.
        QCOMPARE(display.screen().list()->rowCount(), 0);
        QCOMPARE(display.screen().totalText(), QString("Gesamt: 0,00"));
        // The flag counts at the time of each call, so a display already in use starts to mirror
        // without being built again.
        display.setSecondScreen(true); // switched on in the hardware settings
        display.showList({row("LG", "Flasche", "1", "0,25", "0,25")}, "0,25");
        QCOMPARE(display.screen().list()->rowCount(), 1);
    }

    // Logo centred at the top of the panel, the corner picture in its set size; every part of
    // the window carries an accessible name.
    void picturesAndNames() {
        TestHome home;
        QVERIFY(home.ok());
        // The picture is 2:1 but the corner is set to 64 x 48, which is 4:3, so the size check
        // below also shows that the set size wins over the picture's own proportions.
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QVERIFY(QDir().mkpath(home.path("images")));
        QVERIFY(logo.save(home.path("images/logo.png")));
        QVERIFY(logo.save(home.path("data/ecke.png")));
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayObject", "logo.png");
        // The setting uses a backslash while the file was saved under data/ecke.png, so the
        // separator must be translated for the picture to be found.
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayObjectBild", "data\\ecke.png");
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayObjectBildWidth", "64");
        home.settings->writeConfigValue("SECONDDISPLAY", "DisplayObjectBildHeight", "48");
        CustomerDisplay display(*home.settings, true);
        CustomerWindow window(display.screen(), *home.settings);
        window.showOnSecondMonitor();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* logoLabel = window.findChild<QLabel*>("pbLogo");
        auto* corner = window.findChild<QLabel*>("pbBild");
        QVERIFY(logoLabel->isVisible());
        QVERIFY(corner->isVisible());
        QCOMPARE(corner->pixmap().size(), QSize(64, 48));
        const QRect panel = window.layoutInUse().panel;
        QCOMPARE(logoLabel->geometry().center().x(), panel.center().x());
        QVERIFY(window.listView()->geometry().top() > logoLabel->geometry().bottom());

        for (QWidget* w : window.findChildren<QWidget*>()) {
            // Only visible direct children are checked. Names starting with "qt_" belong to Qt's
            // own helper widgets.
            if (!w->isVisible() || w->objectName().startsWith("qt_") || w->parent() != &window)
                continue;
            // What assistive technology hears: the name of a picture, the text of a label.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            // A label with text must be announced with that very text; a fixed name would keep the
            // greeting or the amount from a screen reader user.
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
                QCOMPARE(a->text(QAccessible::Name), label->text());
        }
    }

    // The default background pictures (both shapes) and the display profiles ship with the
    // till and are in a new home folder.
    void shippedFiles() {
        TestHome home;
        QVERIFY(home.ok());
        for (const char* f : {"images/template_KD1.jpg", "images/w_template_KD1.jpg"}) {
            // Being on the list and being in the home are separate conditions: the next line
            // proves that the file arrived and can be decoded.
            QVERIFY2(ShippedFiles::list().contains(f), f);
            QVERIFY2(!QImage(home.path(f)).isNull(), f);
        }
        QVERIFY(ShippedFiles::list().contains("data/CDisplay.ini"));
        const IniDocument profiles(home.path("data/CDisplay.ini"));
        // Section numbers start at 1. The profile chosen in fresh settings must be the first one
        // in the file.
        QCOMPARE(profiles.sectionName(1),
                 home.settings->readConfigValue("KundenLCD", "CDisplaySettings"));
    }
};

// The screens must be described before QApplication exists, because the platform plugin is loaded
// when it is constructed. That is why QTEST_MAIN is not used here.
int main(int argc, char** argv) {
    const OffscreenScreens screens({{"Kasse", kPrimary}, {"Kunde", kSecond}});
    if (!screens.ok())
        return 1;
    QApplication app(argc, argv);
    TstCustomerWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customerwindow.moc"
