#include "ConfigDefaults.h"
#include "Cp1252.h"
#include "FileUtil.h"
#include "SettingsCipher.h"
#include "SettingsStore.h"
#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QByteArray fileBytes(const QString& path) {
    QByteArray b;
    FileUtil::readWholeFile(path, &b);
    return b;
}

// A home folder with its folders, as the program start leaves it before the settings.
struct Home {
    Home() : home(dir.path()), settings(home) { home.ensureFolders(); }
    QString path(const QString& relative) const { return home.resolve(relative); }
    QString config() const { return path("data/config.ini"); }
    QTemporaryDir dir;
    HomeFolder home;
    SettingsStore settings;
};

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

class TstSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void backupCopies() {
        Home h;
        h.settings.prepareAtStartup();
        const QString temp = h.path("defaultbackup/config.temp");
        const QString commitCopy = h.path("backupdata/backupconfig.temp");
        QVERIFY(QFile::exists(commitCopy)); // made once at start-up

        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "7"));
        QCOMPARE(h.settings.readConfigValue("global", "kassenid"), QString("7"));
        QCOMPARE(IniDocument(temp).value("GLOBAL", "KassenID"), QString("7"));
        QCOMPARE(IniDocument(commitCopy).value("GLOBAL", "KassenID"), QString("1"));

        QVERIFY(h.settings.commitConfig());
        QCOMPARE(IniDocument(commitCopy).value("GLOBAL", "KassenID"), QString("7"));
        QCOMPARE(fileBytes(commitCopy), fileBytes(h.config()));

        // A read sees what another register wrote to the file in the meantime.
        IniDocument other(h.config());
        other.setValue("GLOBAL", "KassenID", "9");
        QVERIFY(other.updateFile());
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), QString("9"));
    }

    void defaultsOnAnEmptyHome() {
        Home h;
        h.settings.prepareAtStartup();
        const IniDocument d(h.config());
        const QList<ConfigDefault> table = ConfigDefaults::table(h.home);
        // Every key in table order, sections in the order they first appear in the table.
        QStringList sections;
        for (const ConfigDefault& c : table)
            if (!sections.contains(c.section))
                sections << c.section;
        QCOMPARE(d.sectionsCount(), sections.size());
        for (int i = 0; i < sections.size(); ++i)
            QCOMPARE(d.sectionName(i + 1), sections.at(i));
        QHash<QString, int> next;
        for (const ConfigDefault& c : table) {
            const int index = ++next[c.section];
            QCOMPARE(d.valueName(c.section, index), c.key);
            QCOMPARE(d.value(c.section, c.key), c.value);
        }
        QCOMPARE(QDir::cleanPath(d.value("GLOBAL", "DBPath")), h.path("data/db_source.posdb"));
        QCOMPARE(QDir::cleanPath(d.value("SERVICE", "DBsavepath")), h.path("backupdata"));
        QCOMPARE(SettingsCipher::decipher(d.value("GLOBAL", "DBPass"), h.settings.databaseKey()),
                 ConfigDefaults::builtInDatabasePassword());
        QCOMPARE(h.settings.readConfigInt("SICHERHEIT", "CipherKeyProtocol"),
                 ConfigDefaults::kDefaultProtocolKey);
    }

    void oldFileGetsMissingKeysAtTheEndOfTheirSections() {
        Home h;
        QVERIFY(FileUtil::writeFileAtomically(
            h.config(), "; made by hand\r\n[global]\r\nKassenID=7\r\nMyOwnKey=x\r\n"
                        "[DRUCKER]\r\nPaper=80\r\n[EIGENES]\r\na=b\r\n"));
        h.settings.prepareAtStartup();
        const IniDocument d(h.config());
        QCOMPARE(d.sectionName(1), QString("global"));
        QCOMPARE(d.sectionName(2), QString("DRUCKER"));
        QCOMPARE(d.sectionName(3), QString("EIGENES"));
        QCOMPARE(d.sectionName(4), QString("FIRMA")); // missing sections in table order
        QCOMPARE(d.valueName("GLOBAL", 1), QString("KassenID"));
        QCOMPARE(d.valueName("GLOBAL", 2), QString("MyOwnKey"));
        QCOMPARE(d.valueName("GLOBAL", 3), QString("Status"));
        QCOMPARE(d.value("GLOBAL", "KassenID"), QString("7"));
        QCOMPARE(d.value("GLOBAL", "MyOwnKey"), QString("x"));
        QCOMPARE(d.value("DRUCKER", "Paper"), QString("80"));
        QCOMPARE(d.valueName("DRUCKER", 2), QString("FormularPrinter"));
        QCOMPARE(d.value("EIGENES", "a"), QString("b"));
        QVERIFY(!fileBytes(h.config()).contains("made by hand"));
    }

    void restoreFromBackup_data() {
        QTest::addColumn<bool>("withCopy");
        QTest::newRow("copy restored") << true;
        QTest::newRow("no copy: defaults") << false;
    }
    void restoreFromBackup() {
        QFETCH(bool, withCopy);
        Home h;
        h.settings.prepareAtStartup();
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "5"));
        if (!withCopy)
            QVERIFY(QFile::remove(h.path("defaultbackup/config.temp")));
        QVERIFY(QFile::remove(h.config()));
        h.settings.ensureConfigFile();
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"),
                 withCopy ? QString("5") : QString("1"));
        QCOMPARE(h.settings.readConfigValue("BON", "BonTitleText"), QString("Leergut-Bon:"));
    }

    void failedWritesKeepTheOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("full disk") << "full";
        QTest::newRow("read-only folder") << "folder";
    }
    void failedWritesKeepTheOldFile() {
        QFETCH(QString, how);
        Home h;
        h.settings.prepareAtStartup();
        const QByteArray before = fileBytes(h.config());
        const QByteArray copyBefore = fileBytes(h.path("defaultbackup/config.temp"));
        QVERIFY(!before.isEmpty());
        bool ok = true;
        if (how == "readonly") {
            QFile::setPermissions(h.config(), QFile::ReadOwner);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", "7");
            QFile::setPermissions(h.config(), QFile::ReadOwner | QFile::WriteOwner);
        } else if (how == "full") {
            const QString big(20000, QLatin1Char('x'));
            FileSizeLimit limit(rlim_t(before.size()) + 100);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", big);
        } else {
            if (geteuid() == 0)
                QSKIP("folder permissions do not stop the superuser");
            QFile::setPermissions(h.path("data"), QFile::ReadOwner | QFile::ExeOwner);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", "7");
            QFile::setPermissions(h.path("data"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QVERIFY(!ok);
        QCOMPARE(fileBytes(h.config()), before);
        QCOMPARE(fileBytes(h.path("defaultbackup/config.temp")), copyBefore);
        QCOMPARE(QDir(h.path("data")).entryList(QDir::Files), QStringList{"config.ini"});
    }

    void missingFolderReadsEmpty() {
        QTemporaryDir dir;
        SettingsStore s(HomeFolder(dir.filePath("nothing/here")));
        QCOMPARE(s.readConfigValue("GLOBAL", "KassenID"), QString());
        QVERIFY(!s.writeConfigValue("GLOBAL", "KassenID", "1"));
        QVERIFY(!s.commitConfig());
        QCOMPARE(s.readConfigInt("GLOBAL", "KassenID", 42), 42);
    }

    void otherFilesHaveNoBackupCopies() {
        Home h;
        QVERIFY(h.settings.write(SettingsStore::File::Printers, "Epson TM88", "Cutter", "(29)"));
        QCOMPARE(h.settings.read(SettingsStore::File::Printers, "epson tm88", "cutter"),
                 QString("(29)"));
        QVERIFY(h.settings.write(SettingsStore::File::CDisplay, "STANDARD", "Linevolume", "20"));
        QVERIFY(h.settings.write(SettingsStore::File::BonSettings, "Layout", "a", "1"));
        QCOMPARE(h.settings.document(SettingsStore::File::Printers).sectionName(1),
                 QString("Epson TM88"));
        QVERIFY(QFile::exists(h.path("data/CDisplay.ini")));
        QVERIFY(QDir(h.path("defaultbackup")).isEmpty());
        QVERIFY(QDir(h.path("backupdata")).isEmpty());
    }

    void languageTexts_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows-1252") << QByteArray("0200=Gr\xfc\xdf\x65") << QString("Grüße");
        QTest::newRow("cut at 511") << "0200=" + QByteArray(600, 'a') << QString(511, 'a');
        QTest::newRow("up to the first NUL") << QByteArray("0200=abc\0def", 12) << QString("abc");
        QTest::newRow("missing key") << QByteArray("0300=x") << QString();
    }
    void languageTexts() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        Home h;
        QVERIFY(ShippedFiles::install(h.home));
        h.settings.prepareAtStartup();
        // The shipped German file has the caption of the database window's delete button.
        QCOMPARE(h.settings.readLanguageText("0100"), QString::fromUtf8("Löschen"));
        QVERIFY(FileUtil::writeFileAtomically(h.path("language/test.lng"),
                                              "[Strings]\r\n" + line + "\r\n"));
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "Language", "test"));
        QCOMPARE(h.settings.readLanguageText("0200"), expected);
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "Language", "klingonisch"));
        QCOMPARE(h.settings.readLanguageText("0100"), QString());
    }

    void shippedFilesKeepLocalEdits() {
        Home h;
        QVERIFY(ShippedFiles::list().contains("language/german.lng"));
        QVERIFY(ShippedFiles::install(h.home));
        const QString lng = h.path("language/german.lng");
        QCOMPARE(IniDocument(lng).value("Strings", "0100"), QString::fromUtf8("Löschen"));
        QVERIFY(FileUtil::writeFileAtomically(lng, "[Strings]\r\n0100=Weg\r\n"));
        QVERIFY(ShippedFiles::install(h.home));
        QCOMPARE(IniDocument(lng).value("Strings", "0100"), QString("Weg"));
    }

    void fileHelpers() {
        QTemporaryDir dir;
        QVERIFY(!FileUtil::fileExists(QString()));
        QVERIFY(!FileUtil::fileExists(dir.path())); // a folder is no file
        const QString a = dir.filePath("a");
        const QString b = dir.filePath("b");
        QVERIFY(FileUtil::writeFileAtomically(a, QByteArray("1\0"
                                                            "2",
                                                            3)));
        QVERIFY(FileUtil::fileExists(a));
        QVERIFY(FileUtil::copyWholeFile(a, b));
        QCOMPARE(fileBytes(b), QByteArray("1\0"
                                          "2",
                                          3));
        QVERIFY(FileUtil::writeFileAtomically(b, "old"));
        QVERIFY(!FileUtil::copyWholeFile(dir.filePath("missing"), b));
        QCOMPARE(fileBytes(b), QByteArray("old"));
        QVERIFY(!FileUtil::copyWholeFile(a, dir.filePath("no/folder")));
    }
};

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
