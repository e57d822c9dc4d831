// The pole display against a real serial line: socat links two pseudo-terminals, the till
// writes to one as its display port and the test reads the bytes from the other.
#include "TestHome.h"
#include "customerdisplay/CustomerDisplay.h"
#include "customerdisplay/PoleDisplay.h"
#include "customerdisplay/PolePort.h"
#include "customerdisplay/SerialLineSettings.h"
#include "customerdisplay/windows/DisplaySettingsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QByteArray kSelect("\x1B=\x02\x0C", 4); // ESC "=" 2 (select the display), form feed

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
} // namespace

class TstPoleDisplay : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_socat;
    int m_reader = -1;

    QString displayPort() const { return m_dir.filePath(QStringLiteral("ttyDisplay")); }

    // Everything that arrives within the time limit; stops early once `expected` bytes are
    // there and nothing more follows for a moment.
    QByteArray readBack(qsizetype expected, int limitMs = 3000) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            const int wait = got.size() >= expected ? 150 : 50;
            pollfd p{m_reader, POLLIN, 0};
            if (::poll(&p, 1, wait) > 0) {
                char buf[512];
                const ssize_t n = ::read(m_reader, buf, sizeof buf);
                if (n > 0) {
                    got.append(buf, n);
                    continue;
                }
            }
            if (got.size() >= expected)
                break;
        }
        return got;
    }
    void drain() { readBack(1, 100); }

    void usePort(TestHome& home, const QString& port) {
        home.settings->writeConfigValue("DRUCKER", "CustomerDisplayPort", port);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_socat.setProgram(QStringLiteral("socat"));
        m_socat.setArguments(
            {QStringLiteral("-d"), QStringLiteral("-d"),
             QStringLiteral("pty,raw,echo=0,link=") + displayPort(),
             QStringLiteral("pty,raw,echo=0,link=") + m_dir.filePath(QStringLiteral("ttyReader"))});
        m_socat.start();
        QVERIFY2(m_socat.waitForStarted(5000), "socat is needed for the serial tests");
        QTRY_VERIFY_WITH_TIMEOUT(
            m_socat.readAllStandardError().contains("starting data transfer") ||
                (QFile::exists(displayPort()) && QFile::exists(m_dir.filePath("ttyReader"))),
            5000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath("ttyReader")), 5000);
        m_reader = ::open(QFile::encodeName(m_dir.filePath("ttyReader")).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY);
        QVERIFY(m_reader >= 0);
    }

    void cleanupTestCase() {
        if (m_reader >= 0)
            ::close(m_reader);
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }

    void init() { drain(); }

    // Greeting at register start and the text after a receipt, with and without command codes.
    void greetingAndAfterReceipt_data() {
        QTest::addColumn<QStringList>("codes"); // Initializes1, Initializes2, DisplayClear,
                                                // Linefeed, CarriageReturn as stored
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("after");

        const QByteArray thanks("*** Vielen Dank! ***");
        QTest::newRow("no codes") << QStringList{"", "", "", "", ""} << "Herzlich willkommen!"
                                  << kSelect + "Herzlich willkommen!" << kSelect + thanks;
        // (27)(64) and (&H1B)(&H74)(2) around the device selection, (12) clear, LF, CR.
        const QStringList codes{"40##50##55##41##40##54##52##41##",
                                "40##38##72##49##66##41##40##38##72##55##52##41##40##50##41##",
                                "40##49##50##41##", "40##49##48##41##", "40##49##51##41##"};
        QTest::newRow("all codes, umlauts mapped")
            << codes << "Grüße am Pfandautomat"
            << hex("1b40") + "\x1B=\x02" + hex("1b7402") + hex("0c") + "\x0C" + "Gr" + hex("81e1") +
                   "e am Pfandautomat" + hex("0a0d")
            << hex("1b40") + "\x1B=\x02" + hex("1b7402") + hex("0c") + "\x0C" + thanks +
                   hex("0a0d");
        // A code string that is no code string sends nothing of its own; the rest goes out.
        QTest::newRow("broken code left out")
            << QStringList{"40##51##48##48##41##", "", "", "x##", "40##49##51##41##"} << "Hallo"
            << kSelect + "Hallo" + hex("0d") << kSelect + thanks + hex("0d");
    }
    void greetingAndAfterReceipt() {
        QFETCH(QStringList, codes);
        QFETCH(QString, before);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, after);
        TestHome home;
        QVERIFY2(home.ok(), qPrintable(home.error()));
        const char* keys[] = {"Initializes1", "Initializes2", "DisplayClear", "Linefeed",
                              "CarriageReturn"};
        for (int i = 0; i < 5; ++i)
            home.settings->writeConfigValue("KundenLCD", keys[i], codes.at(i));
        home.settings->writeConfigValue("DRUCKER", "CDisplayTextBefore", before);
        usePort(home, displayPort());

        CustomerDisplay display(*home.settings, false);
        display.showGreeting();
        QCOMPARE(readBack(greeting.size()).toHex(' '), greeting.toHex(' '));
        display.showReceiptDone();
        QCOMPARE(readBack(after.size()).toHex(' '), after.toHex(' '));
    }

    // A booked deposit line: the first 20 characters of its name, a line end, the amount line
    // right-aligned to "Linevolume" with the currency.
    void newLine_data() {
        QTest::addColumn<QString>("lineVolume");
        QTest::addColumn<QString>("carriageReturn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("25 characters, width 20")
            << "20"
            << ""
            << "Mehrweg Glas 0,33l Bier" + QString("XY") << 3.0
            << kSelect + "Mehrweg Glas 0,33l B" + "\r\n" + QByteArray(12, ' ') + "3,00 EUR";
        QTest::newRow("carriage return code, width 19, thousands")
            << "19"
            << "40##49##51##41##"
            << "Kiste Wasser" << 1234.5
            << kSelect + "Kiste Wasser\r\n" + hex("0d") + QByteArray(7, ' ') + "1.234,50 EUR" +
                   hex("0d");
        QTest::newRow("umlauts mapped, amount wider than the line")
            << "8"
            << ""
            << "Flasche Bügel" << 12.25
            << kSelect + "Flasche B" + hex("81") + "gel\r\n" + " 12,25 EUR";
        QTest::newRow("huge width clamped to 500")
            << "300000000"
            << ""
            << "Kiste" << 3.0 << kSelect + "Kiste\r\n" + QByteArray(492, ' ') + "3,00 EUR";
        // A kind name holding printer or display commands shows as text only.
        QTest::newRow("control bytes of the name removed")
            << "19"
            << "" << QString::fromLatin1("Kiste\x1bp\x00\x19\xfa", 10) << 3.0
            << kSelect + "Kistep" + hex("fa") + "\r\n" + QByteArray(11, ' ') + "3,00 EUR";
    }
    void newLine() {
        QFETCH(QString, lineVolume);
        QFETCH(QString, carriageReturn);
        QFETCH(QString, name);
        QFETCH(double, amount);
        QFETCH(QByteArray, expected);
        TestHome home;
        QVERIFY(home.ok());
        home.settings->writeConfigValue("KundenLCD", "Linevolume", lineVolume);
        home.settings->writeConfigValue("KundenLCD", "CarriageReturn", carriageReturn);
        usePort(home, displayPort());

        CustomerDisplay display(*home.settings, false); // reads "Linevolume" as the register opens
        display.showNewLine(name, amount);
        QCOMPARE(readBack(expected.size()).toHex(' '), expected.toHex(' '));
    }

    // "(27)(64)" typed into the settings window is stored in its "##" form and reaches the
    // display as ESC @ before the device selection.
    void typedCodeReachesDisplay() {
        TestHome home;
        QVERIFY(home.ok());
        usePort(home, displayPort());
        QWidget office;
        office.setEnabled(false);
        DisplaySettingsWindow window(*home.settings, home.prompts, &office);
        window.show();
        auto* init = window.findChild<QLineEdit*>("txtInitializes1");
        QVERIFY(init);
        init->clear();
        QTest::keyClicks(init, "(27)(64)");
        window.findChild<QPushButton*>("cmdSave")->click();
        QVERIFY(!window.isVisible());
        QVERIFY(office.isEnabled());
        QCOMPARE(home.settings->readConfigValue("KundenLCD", "Initializes1"),
                 QString("40##50##55##41##40##54##52##41##"));

        PoleDisplay(*home.settings).showText("Hallo");
        const QByteArray expected = hex("1b40") + kSelect + "Hallo";
        QCOMPARE(readBack(expected.size()).toHex(' '), expected.toHex(' '));
    }

    // The port name as the settings hold it: "COM3:" loses its colon, a bare name lives in /dev.
    void portNames_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("colon") << "COM3:"
                               << "/dev/COM3";
        QTest::newRow("bare, blanks") << " ttyUSB0 "
                                      << "/dev/ttyUSB0";
        QTest::newRow("absolute") << "/run/display/tty1"
                                  << "/run/display/tty1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("colon only") << ":"
                                    << "";
    }
    void portNames() {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QCOMPARE(PolePort::devicePath(port), device);
    }

    void portWithColonIsOpened() {
        TestHome home;
        QVERIFY(home.ok());
        usePort(home, displayPort() + ":");
        QVERIFY(PoleDisplay(*home.settings).showText("A"));
        QCOMPARE(readBack(5), kSelect + "A");
    }

    // Nothing configured, a missing device, a busy port, a plain file: nothing is shown, the
    // call returns at once and the register goes on.
    void missingOrBusyPortShowsNothing() {
        TestHome home;
        QVERIFY(home.ok());
        CustomerDisplay display(*home.settings, false);

        usePort(home, "");
        QVERIFY(!display.pole().showText("X"));
        display.showGreeting();

        usePort(home, m_dir.filePath("noSuchDevice"));
        QVERIFY(!display.pole().showText("X"));
        usePort(home, "ttyLeergutNoSuchPort");
        QVERIFY(!display.pole().showLine("X", 1.0));

        const QString plain = m_dir.filePath("plain.txt");
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        usePort(home, plain);
        QVERIFY(!display.pole().showText("X"));
        QFile check(plain);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("keep"));

        // A character device that is no serial port (a display behind a printer port) is
        // written as it is.
        usePort(home, "null");
        QVERIFY(display.pole().showText("X"));

        usePort(home, displayPort());
        {
            QSerialPort holder(displayPort());
            QVERIFY(holder.open(QIODevice::ReadWrite));
            QVERIFY(!display.pole().showText("busy"));
            display.showReceiptDone();
        }
        QCOMPARE(readBack(1, 500), QByteArray());
        QVERIFY(display.pole().showText("frei"));
        QCOMPARE(readBack(8), kSelect + "frei");
    }

    // "CDPortSettings" as Qt SerialPort puts them on the real port while the till writes. A
    // pseudo-terminal keeps speed and stop bits but always has 8 data bits and no parity, so
    // those two are checked on the parsed settings.
    void lineSettingsOnThePort_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("charSize");
        QTest::addColumn<bool>("twoStop");
        QTest::addColumn<int>("parity");
        QTest::newRow("4800,E,7,2")
            << "4800,E,7,2" << int(B4800) << int(CS7) << true << int(QSerialPort::EvenParity);
        QTest::newRow("19200,o,8,1")
            << "19200,o,8,1" << int(B19200) << int(CS8) << false << int(QSerialPort::OddParity);
        QTest::newRow("empty = 9600,N,8,1")
            << "" << int(B9600) << int(CS8) << false << int(QSerialPort::NoParity);
        QTest::newRow("unreadable parts keep 9600,N,8,1")
            << "fast,Q,12" << int(B9600) << int(CS8) << false << int(QSerialPort::NoParity);
    }
    void lineSettingsOnThePort() {
        QFETCH(QString, settings);
        QFETCH(int, speed);
        QFETCH(int, charSize);
        QFETCH(bool, twoStop);
        QFETCH(int, parity);
        const SerialLineSettings parsed = SerialLineSettings::parse(settings);
        QCOMPARE(int(parsed.parity), parity);
        QCOMPARE(int(parsed.dataBits), charSize == int(CS7) ? 7 : 8);
        QSerialPort port(displayPort());
        QVERIFY(port.open(QIODevice::WriteOnly));
        parsed.applyTo(port);
        termios t{};
        QCOMPARE(::tcgetattr(int(port.handle()), &t), 0);
        QCOMPARE(int(cfgetospeed(&t)), speed);
        QCOMPARE(bool(t.c_cflag & CSTOPB), twoStop);
    }

    // Program start: the port is opened and set up when one is configured; nothing is sent.
    void startupPreparation() {
        TestHome home;
        QVERIFY(home.ok());
        home.settings->writeConfigValue("KundenLCD", "CDPortSettings", "4800,E,7,2");
        QVERIFY(!PoleDisplay::preparePort(*home.settings)); // no port configured
        usePort(home, displayPort());
        QVERIFY(PoleDisplay::preparePort(*home.settings));
        CustomerDisplay::prepareAtStartup(*home.settings);
        usePort(home, m_dir.filePath("noSuchDevice"));
        QVERIFY(!PoleDisplay::preparePort(*home.settings));
        QCOMPARE(readBack(1, 200), QByteArray());
    }
};

QTEST_MAIN(TstPoleDisplay)
#include "tst_poledisplay.moc"
