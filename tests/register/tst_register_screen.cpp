// The register on real screen sizes: the offscreen platform is given an 800 x 600 screen and a
// 1920 x 1080 screen, and the register is opened on each.
#include "OffscreenScreens.h"
#include "RegisterTill.h"
#include "TestHome.h"
#include "register/windows/ReceiptHistoryWindow.h"
#include "register/windows/RegisterWindow.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QRect kSmall(0, 0, 800, 600);
const QRect kLarge(800, 0, 1920, 1080);

QScreen* screenAt(const QRect& geometry) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry() == geometry)
            return s;
    return nullptr;
}
} // namespace

class TstRegisterScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(screenAt(kSmall));
        QVERIFY(screenAt(kLarge));
    }

    // The register covers the screen it opens on, without a frame; the working area chosen by
    // "screenresolution" is centred, and every key, " Bon drucken" above all, lies inside it.
    void coversTheScreen_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("area");
        QTest::newRow("800x600 screen, 800x600 area") << kSmall << "1" << QSize(800, 600);
        QTest::newRow("800x600 screen, 1024x768 area cut down") << kSmall << "2" << QSize(800, 600);
        QTest::newRow("800x600 screen, full screen") << kSmall << "0" << QSize(800, 600);
        QTest::newRow("1920x1080 screen, 800x600 area") << kLarge << "1" << QSize(800, 600);
        QTest::newRow("1920x1080 screen, 1024x768 area") << kLarge << "2" << QSize(1024, 768);
        QTest::newRow("1920x1080 screen, full screen") << kLarge << "0" << QSize(1920, 1080);
    }
    void coversTheScreen() {
        QFETCH(QRect, screen);
        QFETCH(QString, resolution);
        QFETCH(QSize, area);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("PROGRAMM", "screenresolution", resolution);
        t.session.operatorId = "2";
        RegisterWindow w(t.session);
        w.setScreen(screenAt(screen));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.isFullScreen());
        QCOMPARE(w.screen()->geometry(), screen);
        QCOMPARE(w.geometry(), screen);

        const QRect work = w.layoutRects().workArea;
        QCOMPARE(work.size(), area);
        QCOMPARE(work.center(), w.rect().center());
        const QRect shown(w.mapToGlobal(work.topLeft()), work.size());
        QVERIFY(screen.contains(shown));

        auto* print = w.findChild<QPushButton*>("cmdBonDrucken");
        QVERIFY(print && print->isVisible());
        QVERIFY(work.contains(print->geometry()));
        QVERIFY(screen.contains(QRect(print->mapToGlobal(QPoint(0, 0)), print->size())));
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            QVERIFY2(work.contains(b->geometry()), qPrintable(b->objectName()));
            // Readable: no caption shrinks below the size of the desktop's own type.
            QVERIFY2(b->font().pointSizeF() >= 9, qPrintable(b->objectName()));
            for (const QString& line : b->text().split('\n'))
                QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(line) <= b->width(),
                         qPrintable(b->objectName() + ": " + line));
        }

        // The history opens over the working area, as large as the register's type asks for.
        print->window()->findChild<QPushButton*>("cmdBonHistorie")->click();
        auto* history = w.findChild<ReceiptHistoryWindow*>();
        QVERIFY(history && history->isVisible());
        QVERIFY(shown.contains(history->frameGeometry()));
        QVERIFY((history->frameGeometry().center() - shown.center()).manhattanLength() <= 2);
        QVERIFY(history->width() >= qMin(800, work.width()));
        if (work.width() > 1024)
            QVERIFY(history->font().pointSizeF() > w.font().pointSizeF() * 1.5);
        history->close();
    }
};

int main(int argc, char** argv) {
    const OffscreenScreens screens({{"Klein", kSmall}, {"Gross", kLarge}});
    if (!screens.ok())
        return 1;
    QApplication app(argc, argv);
    TstRegisterScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_register_screen.moc"
