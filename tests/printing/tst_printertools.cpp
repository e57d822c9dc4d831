/*
 * Checks the printer tools below the settings window: the test receipt, opening the cash drawer,
 * the code table, the printer profiles and the editor that loads and saves one printer slot.
 * Output goes to a "file:" target or a pseudo-terminal instead of a device, and the bytes read
 * back are compared with ESC/POS sequences written out by hand. The profile and editor tests
 * compare stored values and, for refused names, the whole profile file. Each test has its own
 * TestHome, so settings, files and recorded prompts do not carry over.
 */
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "printing/CashDrawer.h"
#include "printing/CodeTablePrint.h"
#include "printing/PrinterProfiles.h"
#include "printing/PrinterSettingsEditor.h"
#include "printing/TestReceipt.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A pseudo-terminal pair: the till writes to the slave as a drawer port, the test reads the
// master.
struct Pty {
    // -1 until the pair is opened; the destructor closes only descriptors that are not negative.
    int master = -1;
    // Stays empty when the setup fails, which the test notices by checking for "/dev/pts/".
    QString slave;
    Pty() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // The slave can be opened only after grantpt and unlockpt.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = QString::fromLocal8Bit(ptsname(master));
        termios t{};
        const int s = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        if (s >= 0 && tcgetattr(s, &t) == 0) {
            // Without raw mode the terminal may rewrite output, for example turn a line feed into
            // CR LF, and the master would not see the bytes as sent. The mode belongs to the
            // terminal, not to this descriptor, so it also holds when the port is opened again by
            // name.
            cfmakeraw(&t);
            tcsetattr(s, TCSANOW, &t);
        }
        // Keep the slave open while the test runs, so the master never sees a hang-up.
        keep = s;
    }
    ~Pty() {
        if (keep >= 0)
            ::close(keep);
        if (master >= 0)
            ::close(master);
    }
    // Collects until the expected number of bytes is there, since they may come in pieces. On an
    // error or after five seconds it returns what it has, and the caller's comparison then shows
    // what is missing.
    QByteArray read(int expected) {
        QByteArray out;
        QDeadlineTimer deadline(5000);
        while (out.size() < expected && !deadline.hasExpired()) {
            pollfd p{master, POLLIN, 0};
            // Waiting with the time that is left keeps the whole call within the deadline and
            // prevents read() from blocking; 0 is a timeout, a negative value an error.
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }
    // The slave's descriptor, or -1 if it could not be opened.
    int keep = -1;
};
} // namespace

class TstPrinterTools : public QObject {
    Q_OBJECT
private slots:
    void testReceipt() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        SettingsStore& s = *t.settings;
        // These keys carry the suffix of slot 2, while the header position applies without one.
        s.writeConfigValue("DRUCKER", "Linefeed2", "(13)(10)");
        s.writeConfigValue("DRUCKER", "Paper2", "58");
        s.writeConfigValue("DRUCKER", "TitleFont2", "(16)");
        s.writeConfigValue("BON", "BonHeaderPosition", "1");
        FileUtil::writeFileAtomically(t.path("data/bon_header.ini"), "  Markt");
        // Written in Windows-1252: \xfc and \xdf must reach the printer as \x81 and \xe1. The
        // blanks around the header and at the end of the footer are dropped, but the one before
        // the inner line break stays.
        FileUtil::writeFileAtomically(t.path("data/bon_footer.ini"), "Danke \r\nTsch\xfc\xdf  ");
        const QByteArray crlf("\r\n");
        // With Paper2 at 58 the rules are 33 characters wide.
        const QByteArray dashes(33, '-');
        QByteArray e("\x1b@\x1b=\x01", 5); // logo "0": no stored-image command here
        // The literal is split because "a" is a hex digit and would be taken into the \x1b escape.
        // Lengths are given because a zero byte would otherwise end the string. Header position 1
        // comes out as ESC a 2, right-aligned.
        e += QByteArray("\x1b"
                        "a\x02\x1b!\x21",
                        6) +
             "Markt" + crlf + QByteArray("\x1b!\x00", 3);
        // TitleFont2 "(16)" is decimal and becomes the byte 10h after ESC !; the 0 afterwards
        // returns to normal print.
        e += QByteArray("\x1b"
                        "a\x00\x1b!\x10",
                        6) +
             "Rechnung: 00000" + crlf + QByteArray("\x1b!\x00", 3);
        e += dashes + crlf +
             QByteArray("\x1b"
                        "a\x00\x1b!\x00\x1b!\x00",
                        9) +
             dashes + crlf;
        e +=
            QByteArray("\x1b!\x10", 3) + " Summe EUR:    11,00" + crlf + QByteArray("\x1b!\x00", 3);
        // This rule ends in a bare line feed and does not follow the slot's Linefeed2, unlike the
        // dashed ones.
        e += QByteArray(33, '=') + "\n";
        e += "\x1b"
             "d\x01MwSt.%  Brutto   Netto   Steuer" +
             crlf;
        // 11,00 gross at 19 % is 11,00 / 1,19 = 9,24 net, which leaves 1,76 tax.
        e += "A=19%   11,00    9,24    1,76" + crlf +
             "\x1b"
             "d\x01";
        e += "Datum: 05.03.2024 14:07" + crlf + "Bediener: 1" + crlf +
             "\x1b"
             "d\x01";
        e += QByteArray("\x1b"
                        "a\x01\x1b!\x08",
                        6) +
             "Danke \r\nTsch\x81\xe1" + crlf +
             QByteArray("\x1b!\x00\x1b"
                        "d\x01",
                        6);
        // Cutter2 is not set, so this is the default "(29)(&H56)(66)(&H0)" as bytes.
        e += QByteArray("\x1dV\x42\x00", 4);
        QCOMPARE(TestReceipt::build(t.session, 2), e);

        // Printed on the queue chosen in the window, not on the saved one.
        const QString out = t.path("test.prn");
        QCOMPARE(TestReceipt::print(t.session, 2, "file:" + out), TestReceipt::Outcome::Printed);
        QCOMPARE(TestFiles::bytes(out), e);
        // A blank target is told apart from one that cannot be opened: each has its own outcome
        // and message.
        QCOMPARE(TestReceipt::print(t.session, 2, " "), TestReceipt::Outcome::NoPrinterChosen);
        QCOMPARE(TestReceipt::print(t.session, 2, "/dev/leergut-kein-drucker"),
                 TestReceipt::Outcome::NotRecognized);
        QCOMPARE(t.prompts.texts(),
                 (QStringList{"Drucker | Wählen Sie einen Drucker aus der Liste aus!",
                              "Drucker | Der eingegebene Printer wurde nicht erkannt."}));

        // A stored logo is printed by the test receipt only from number 1 on.
        s.writeConfigValue("DRUCKER", "BonLogo2", "7");
        // FS p with logo number 7 and the default mode 3, directly after the five initialising
        // bytes.
        QVERIFY(TestReceipt::build(t.session, 2)
                    .startsWith(QByteArray("\x1b@\x1b=\x01\x1cp\x07\x03", 9)));
    }

    void drawerThroughPrinter() {
        TestHome t;
        QVERIFY(t.ok());
        const QString out = t.path("drawer.prn");
        QVERIFY(CashDrawer::openThroughPrinter(*t.settings, 1, "file:" + out));
        // The initialising bytes, then ESC p for drawer pin 0 with the default pulse: 3ch is 60
        // units of 2 ms, so 120 ms on, and 78h gives 240 ms off. Nothing is printed or cut.
        QCOMPARE(TestFiles::bytes(out).toHex(' '), QByteArray("1b 40 1b 3d 01 1b 70 00 3c 78"));
        QVERIFY(!CashDrawer::openThroughPrinter(*t.settings, 1, ""));
    }

    void drawerOnItsOwnPort() {
        TestHome t;
        QVERIFY(t.ok());
        t.settings->writeConfigValue("DRUCKER", "CashDraw3", "(27)(112)(1)(25)(250)");
        Pty pty;
        QVERIFY(pty.slave.startsWith("/dev/pts/"));
        // "pts/N:" with a colon, as ports used to be written ("COM3:").
        const QString port = pty.slave.mid(5) + QLatin1Char(':');
        // The name has lost "/dev/" and gained a colon, so "/dev/pts/4" is passed as "pts/4:";
        // both have to be undone to reach the terminal.
        QVERIFY(OpenDrawerOnPort(*t.settings, 3, port));
        // Five initialising bytes and the five codes of CashDraw3, where (25)(250) becomes 19 fa.
        QCOMPARE(pty.read(10).toHex(' '), QByteArray("1b 40 1b 3d 01 1b 70 01 19 fa"));

        QVERIFY(!OpenDrawerOnPort(*t.settings, 3, "  "));
        QVERIFY(!OpenDrawerOnPort(*t.settings, 3, "COM9"));
        // A port name that leads out of /dev is not a port.
        const QString target = t.path("kein-port");
        // The file exists, so the refusal below comes from the name and not from a missing target;
        // it must also stay empty.
        QVERIFY(FileUtil::writeFileAtomically(target, ""));
        QVERIFY(!OpenDrawerOnPort(*t.settings, 3, "../" + target));
        QVERIFY(TestFiles::bytes(target).isEmpty());
    }

    void codeTable() {
        TestHome t;
        QVERIFY(t.ok());
        const QString out = t.path("codes.prn");
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
        // Codes 65 to 73 are nine entries: seven fill the first line and two are left for the
        // second.
        t.settings->writeConfigValue("BON", "ZCodestart", "65");
        t.settings->writeConfigValue("BON", "ZCodeend", "73");
        QVERIFY(PrintCodeTable(t.session));
        QByteArray e("\x1b"
                     "a\x01\x1b!\x00\x1b!\x10\x1bt\x02",
                     12);
        e += "* ASCII - Code *\n";
        // ESC @ resets the modes set for the heading, so alignment and print mode are sent again
        // before the table.
        e += QByteArray("\x1b"
                        "d\x01\x1b@\x1b"
                        "a\x00\x1b!\x00",
                        11);
        e += "|A- 65|B- 66|C- 67|D- 68|E- 69|F- 70|G- 71\n|H- 72|I- 73";
        e += QByteArray("\x1b"
                        "d\x02\x1dV\x42\x00",
                        7);
        QCOMPARE(TestFiles::bytes(out), e);
        // The table starts at byte 40: 12 bytes of setup, 17 of heading with its line feed and 11
        // of reset.
        QCOMPARE(CodeTablePrint::build(t.session).mid(40, 7), QByteArray("|A- 65|"));

        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "/dev/leergut-kein-drucker");
        QVERIFY(!PrintCodeTable(t.session));
        QCOMPARE(t.prompts.texts(), QStringList{"Drucker | Drucker wurde nicht erkannt."});
    }

    void profiles() {
        TestHome t;
        QVERIFY(t.ok());
        PrinterProfiles p(*t.settings);
        QVERIFY(p.names().isEmpty());
        QCOMPARE(p.create("Epson TM88", {{"Cutter", "(29)(86)(66)(0)"}, {"Paper", "80"}}),
                 PrinterProfiles::CreateResult::Created);
        // Writing to an unknown name creates the profile, as the list of names below shows.
        QVERIFY(p.write("Star TSP", "Paper", "58"));
        // Blanks around a name are removed before it is stored.
        QCOMPARE(p.create("  Bixolon  ", {{"Paper", "76"}}),
                 PrinterProfiles::CreateResult::Created);
        QCOMPARE(p.names(), (QStringList{"Epson TM88", "Star TSP", "Bixolon"}));
        QCOMPARE(p.read("epson tm88", "Paper"), QStringLiteral("80"));

        // The four refusals that follow must leave the file identical byte for byte.
        const QByteArray before = TestFiles::bytes(t.settings->path(SettingsStore::File::Printers));
        QCOMPARE(p.create("EPSON tm88", {{"Paper", "1"}}), PrinterProfiles::CreateResult::Exists);
        QCOMPARE(p.create(" star tsp ", {{"Paper", "1"}}), PrinterProfiles::CreateResult::Exists);
        QCOMPARE(p.create("   ", {{"Paper", "1"}}), PrinterProfiles::CreateResult::EmptyName);
        // Stored as it is, this name would close its own section line and open a [GLOBAL] section.
        QCOMPARE(p.create("Neu]\r\n[GLOBAL", {{"Paper", "1"}}),
                 PrinterProfiles::CreateResult::InvalidName);
        QCOMPARE(TestFiles::bytes(t.settings->path(SettingsStore::File::Printers)), before);
    }

    void editorLoadsAndSavesASlot() {
        TestHome t;
        QVERIFY(t.ok());
        SettingsStore& s = *t.settings;
        // The first digit is the number of the key code and the second the slot: codes 1 and 2 of
        // slot 2.
        s.writeConfigValue("DRUCKER", "EpsonLogo12", "32");
        s.writeConfigValue("DRUCKER", "EpsonLogo22", "33");
        s.writeConfigValue("DRUCKER", "EpsonLogoY2", "2");
        PrinterSettingsEditor two(t.session, 2);
        two.load();
        QCOMPARE(two.fields().logoKind, PrinterSettingsEditor::LogoKind::PrinterGraphics);
        QCOMPARE(two.fields().logoCode1, QStringLiteral("32"));
        // EpsonLogoX2 is not set, and a missing factor reads as 1.
        QCOMPARE(two.fields().logoWidth, 1);
        QCOMPARE(two.fields().logoHeight, 2);

        PrinterSettingsEditor one(t.session, 1);
        // The values are written after the editor was made, so it is load() that reads them.
        // "kein" becomes number 0 and an empty mode becomes 3.
        s.writeConfigValue("DRUCKER", "BonLogo", "kein");
        s.writeConfigValue("DRUCKER", "BonLogoModus", "");
        one.load();
        QCOMPARE(one.fields().logoKind, PrinterSettingsEditor::LogoKind::StoredImage);
        QCOMPARE(one.fields().logoNumber, 0);
        QCOMPARE(one.fields().logoPrintMode, 3);
        QCOMPARE(one.fields().cut, QStringLiteral("(29)(&H56)(66)(&H0)"));

        // Saving the stored-image option clears the graphics key codes of the slot.
        two.fields().logoKind = PrinterSettingsEditor::LogoKind::StoredImage;
        two.fields().logoNumber = 5;
        two.fields().logoPrintMode = 1;
        two.fields().paper = "80";
        QCOMPARE(two.save(), PrinterSettingsEditor::SaveResult::Saved);
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogo2"), QStringLiteral("5"));
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogoModus2"), QStringLiteral("1"));
        QCOMPARE(s.readConfigValue("DRUCKER", "EpsonLogo12"), QString());
        // Only the key codes are cleared; the height factor survives a change of logo kind.
        QCOMPARE(s.readConfigValue("DRUCKER", "EpsonLogoY2"), QStringLiteral("2"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Paper2"), QStringLiteral("80"));
        QCOMPARE(s.readConfigValue("DRUCKER", "Paper"), QStringLiteral("76"));
        // Saving also brings the backup copy of the configuration up to date.
        QVERIFY(TestFiles::bytes(t.path("backupdata/backupconfig.temp")).contains("Paper2=80"));
        QCOMPARE(t.prompts.asked.last().text,
                 QStringLiteral("Ihre Daten wurden erfolgreich gespeichert!"));

        // The graphics option writes the fixed stored-image values.
        one.fields().logoKind = PrinterSettingsEditor::LogoKind::PrinterGraphics;
        one.fields().logoCode1 = "48";
        one.fields().logoCode2 = "49";
        one.save();
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogo"), QStringLiteral("0"));
        QCOMPARE(s.readConfigValue("DRUCKER", "BonLogoModus"), QStringLiteral("3"));
        // Here the 2 is the second key code of slot 1, which has no suffix.
        QCOMPARE(s.readConfigValue("DRUCKER", "EpsonLogo2"), QStringLiteral("49"));

        // Profiles: loading keeps the font fields' own values only where the profile is
        // silent, never takes its logo; a new profile is made from the fields.
        PrinterProfiles(s).create(
            "Star", {{"Cutter", "(27)(105)"}, {"Font", "(1)"}, {"Paper", "58"}, {"BonLogo", "9"}});
        one.fields().logoKind = PrinterSettingsEditor::LogoKind::StoredImage;
        one.fields().logoNumber = 4;
        QVERIFY(one.loadProfile("STAR"));
        QCOMPARE(one.fields().cut, QStringLiteral("(27)(105)"));
        QCOMPARE(one.fields().font, QStringLiteral("(1)"));
        QCOMPARE(one.fields().initializes, QString());
        // Neither the profile's 9 nor the 4 set before: loading resets the logo to none.
        QCOMPARE(one.fields().logoNumber, 0);
        QVERIFY(!one.loadProfile("Gibt es nicht"));
        one.fields().logoNumber = 12;
        QCOMPARE(one.createProfile("Star 2"), PrinterProfiles::CreateResult::Created);
        QCOMPARE(PrinterProfiles(s).read("Star 2", "BonLogo"), QStringLiteral("12"));
        // 58 came from the profile "Star", so the failed load in between left the fields alone.
        QCOMPARE(PrinterProfiles(s).read("Star 2", "Paper"), QStringLiteral("58"));
        QCOMPARE(one.createProfile("star 2"), PrinterProfiles::CreateResult::Exists);
    }
};

// No widgets are used here, so a plain QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TstPrinterTools)
#include "tst_printertools.moc"
