/*
 * Runs the settings store, and the file helpers under it, against temporary folders and compares
 * what lands on disk byte by byte or value by value. Most tests build a Home, let
 * prepareAtStartup() create or complete data/config.ini, change files through the store or behind
 * its back, and read again. Two copies matter throughout: a successful writeConfigValue() also
 * brings defaultbackup/config.temp up to date, while backupdata/backupconfig.temp is made at
 * start-up and then follows only on commitConfig(). Tests therefore store different values at
 * different stages, so that the value read back tells which file it came from.
 */
#include "TestFiles.h"
#include "foundation/ConfigDefaults.h"
#include "foundation/Cp1252.h"
#include "foundation/FileStamp.h"
#include "foundation/FileUtil.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShippedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// A home folder with its folders, as the program start leaves it before the settings.
struct Home {
    Home() : home(dir.path()), settings(home) { home.ensureFolders(); }
    QString path(const QString& relative) const { return home.resolve(relative); }
    QString config() const { return path("data/config.ini"); }
    // The order of these members matters: home takes its path from dir, and settings is built from
    // home. They are destroyed in reverse, so the folder is deleted last.
    QTemporaryDir dir;
    HomeFolder home;
    SettingsStore settings;
};

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call fails with an error instead, and the code under test can react to
    // it.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler; the other way round, a large write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

// Qt Test runs the private slots in order, and a slot with a _data partner once per row. A failed
// QVERIFY or QCOMPARE returns from the slot at once, so anything that must be undone has to be
// undone before the checks or by a destructor. The tests build their folders anew, so no row
// depends on another.
class TstSettingsStore : public QObject {
    Q_OBJECT
private slots:
    // Follows one value through the file and its two copies: 1 from the defaults, 7 after the
    // write, 9 from outside.
    void backupCopies() {
        Home h;
        h.settings.prepareAtStartup();
        const QString temp = h.path("defaultbackup/config.temp");
        const QString commitCopy = h.path("backupdata/backupconfig.temp");
        QVERIFY(QFile::exists(commitCopy)); // made once at start-up

        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "7"));
        // Section and key are found whatever their case.
        QCOMPARE(h.settings.readConfigValue("global", "kassenid"), QString("7"));
        QCOMPARE(IniDocument(temp).value("GLOBAL", "KassenID"), QString("7"));
        // The commit copy still has the 1 of the start-up; a plain write must not touch it, or
        // there would be no older state to go back to.
        QCOMPARE(IniDocument(commitCopy).value("GLOBAL", "KassenID"), QString("1"));

        QVERIFY(h.settings.commitConfig());
        QCOMPARE(IniDocument(commitCopy).value("GLOBAL", "KassenID"), QString("7"));
        QCOMPARE(TestFiles::bytes(commitCopy), TestFiles::bytes(h.config()));

        // A read sees what another register wrote to the file in the meantime.
        IniDocument other(h.config());
        // This document writes the file without the store knowing, so the store has to notice the
        // change on disk by itself.
        other.setValue("GLOBAL", "KassenID", "9");
        QVERIFY(other.updateFile());
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), QString("9"));
    }

    // Compares the new config.ini with ConfigDefaults::table() in both directions: the order and
    // number of sections, then the position and value of the table's keys.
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
        // Sections and keys are counted from 1 in IniDocument, hence i + 1 here.
        for (int i = 0; i < sections.size(); ++i)
            QCOMPARE(d.sectionName(i + 1), sections.at(i));
        QHash<QString, int> next;
        for (const ConfigDefault& c : table) {
            // A section not seen before starts at 0 in the hash, so its first key gets index 1,
            // the next one 2. Counting per section also works when the table returns to a section
            // later.
            const int index = ++next[c.section];
            QCOMPARE(d.valueName(c.section, index), c.key);
            QCOMPARE(d.value(c.section, c.key), c.value);
        }
        // cleanPath() takes out doubled and trailing separators, so only the place itself is
        // compared and not how it is spelled.
        QCOMPARE(QDir::cleanPath(d.value("GLOBAL", "DBPath")), h.path("data/db_source.posdb"));
        QCOMPARE(QDir::cleanPath(d.value("SERVICE", "DBsavepath")), h.path("backupdata"));
        // The password is in the file in enciphered form only; deciphering it with the store's own
        // key must give the built-in one.
        QCOMPARE(SettingsCipher::decipher(d.value("GLOBAL", "DBPass"), h.settings.databaseKey()),
                 ConfigDefaults::builtInDatabasePassword());
        QCOMPARE(h.settings.readConfigInt("SICHERHEIT", "CipherKeyProtocol"),
                 ConfigDefaults::kDefaultProtocolKey);
    }

    // An existing file is completed, not replaced. [global] already has KassenID and MyOwnKey, so
    // the first missing key, Status, becomes number 3. Sections are matched without regard to
    // case, so no second [GLOBAL] appears and the old spelling stays.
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
        // Three sections were there before, so the first one added is number 4.
        QCOMPARE(d.sectionName(4), QString("FIRMA")); // missing sections in table order
        QCOMPARE(d.valueName("GLOBAL", 1), QString("KassenID"));
        QCOMPARE(d.valueName("GLOBAL", 2), QString("MyOwnKey"));
        QCOMPARE(d.valueName("GLOBAL", 3), QString("Status"));
        QCOMPARE(d.value("GLOBAL", "KassenID"), QString("7"));
        // Keys and sections the table does not know survive the rewrite with their values.
        QCOMPARE(d.value("GLOBAL", "MyOwnKey"), QString("x"));
        QCOMPARE(d.value("DRUCKER", "Paper"), QString("80"));
        QCOMPARE(d.valueName("DRUCKER", 2), QString("FormularPrinter"));
        QCOMPARE(d.value("EIGENES", "a"), QString("b"));
        // Comment lines do not: the file is written anew from its sections and keys.
        QVERIFY(!TestFiles::bytes(h.config()).contains("made by hand"));
    }

    // A start that finds every key in place leaves the file alone (no write, flush and rename
    // on every start); a file that differs only in its form is still written as the till
    // writes it.
    void startRewritesOnlyAChangedFile_data() {
        QTest::addColumn<bool>("lineFeeds");
        QTest::newRow("as the till wrote it") << false;
        QTest::newRow("same keys, LF line ends") << true;
    }
    // Both rows must end with the same bytes; the file stamp tells whether they were written again
    // or just left there.
    void startRewritesOnlyAChangedFile() {
        QFETCH(bool, lineFeeds);
        Home h;
        h.settings.prepareAtStartup();
        const QByteArray written = TestFiles::bytes(h.config());
        if (lineFeeds)
            QVERIFY(FileUtil::writeFileAtomically(h.config(),
                                                  QByteArray(written).replace("\r\n", "\n")));
        // Taken after the line ends were changed, so a difference later can only come from the
        // second start.
        const std::optional<FileStamp> before = FileStamp::of(h.config());
        QVERIFY(before);
        // A second store stands for the next program start: it has nothing parsed yet and must
        // judge the file from disk.
        SettingsStore next(h.home);
        next.prepareAtStartup();
        QCOMPARE(TestFiles::bytes(h.config()), written);
        // The stamp must stay the same for the untouched file and must differ for the LF one,
        // which was put back to CR LF.
        QCOMPARE(FileStamp::of(h.config()) == before, !lineFeeds);
        QCOMPARE(next.readConfigValue("GLOBAL", "KassenID"), QString("1"));
    }

    void restoreFromBackup_data() {
        QTest::addColumn<bool>("withCopy");
        QTest::newRow("copy restored") << true;
        QTest::newRow("no copy: defaults") << false;
    }
    // Covers a config.ini that is gone altogether, as opposed to a damaged one.
    void restoreFromBackup() {
        QFETCH(bool, withCopy);
        Home h;
        h.settings.prepareAtStartup();
        // This write puts 5 into config.temp as well. The commit copy keeps the 1 of the start-up,
        // which is also the default, so 1 is expected once config.temp is removed.
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "5"));
        if (!withCopy)
            QVERIFY(QFile::remove(h.path("defaultbackup/config.temp")));
        QVERIFY(QFile::remove(h.config()));
        h.settings.ensureConfigFile();
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"),
                 withCopy ? QString("5") : QString("1"));
        // A key the test never wrote shows that a whole file came back and not just the one value.
        QCOMPARE(h.settings.readConfigValue("BON", "BonTitleText"), QString("Leergut-Bon:"));
    }

    // A damaged config.ini is not silently replaced by defaults: it is kept beside as
    // config.ini.defekt and the newest good backup copy takes its place.
    void damagedFileRestoredFromNewestGoodCopy_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("copies"); // which copies are good: "both", "commit", "none"
        // The length is given because the data starts with a NUL byte; without it the array would
        // end there and the row would test an empty file.
        QTest::newRow("binary garbage, both copies")
            << QByteArray("\x00\x01\x02\xff\xfe\x89PNG\r\n\x00x=1", 15) << "both";
        QTest::newRow("empty file, only the commit copy") << QByteArray() << "commit";
        // The text is readable, but a key outside any section does not make a usable settings
        // file.
        QTest::newRow("text without sections, no copy") << QByteArray("KassenID=5\r\n") << "none";
    }
    // The copies are given different values first: the commit puts 4 into both, the next write
    // puts 5 into config.temp alone. So 5 means config.temp was used, 4 the commit copy and 1 the
    // defaults.
    void damagedFileRestoredFromNewestGoodCopy() {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, copies);
        Home h;
        h.settings.prepareAtStartup();
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "4"));
        QVERIFY(h.settings.commitConfig());
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "5")); // only config.temp
        const QString temp = h.path("defaultbackup/config.temp");
        const QString commitCopy = h.path("backupdata/backupconfig.temp");
        // In these rows config.temp is the newer file but no good one, so being newest is not
        // enough to be chosen.
        if (copies != "both")
            QVERIFY(FileUtil::writeFileAtomically(temp, "\x00garbage"));
        if (copies == "none")
            QVERIFY(QFile::remove(commitCopy));
        QVERIFY(FileUtil::writeFileAtomically(h.config(), damaged));

        // While damaged, a write is refused instead of replacing the file by one key.
        if (!damaged.trimmed().isEmpty()) {
            // Writing one key into a file that cannot be read would lose the rest of it, and also
            // the evidence. Its bytes must stay as they are until ensureConfigFile() has put them
            // aside.
            QVERIFY(!h.settings.writeConfigValue("GLOBAL", "Status", "0"));
            QCOMPARE(TestFiles::bytes(h.config()), damaged);
        }

        h.settings.ensureConfigFile();
        const QString expected = copies == "both" ? "5" : copies == "commit" ? "4" : "1";
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), expected);
        QCOMPARE(h.settings.readConfigValue("BON", "BonTitleText"), QString("Leergut-Bon:"));
        // The file put aside is the damaged one byte for byte, also when it was empty.
        QCOMPARE(TestFiles::bytes(h.path("data/config.ini.defekt")), damaged);
    }

    // A file saved with a byte-order mark or with CR-only line ends keeps all its values.
    void handEditedFileKeepsItsValues_data() {
        QTest::addColumn<QByteArray>("file");
        // The mark stands directly before the first "[". If it were taken as text, the [DRUCKER]
        // line would not be seen as a section and its keys would be lost, which is why the checks
        // read from that first section.
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[DRUCKER]\r\nPaper=80\r\n"
                                                  "BonPrinter=kasse\r\n[GLOBAL]\r\nKassenID=3\r\n");
        QTest::newRow("CR only") << QByteArray("[DRUCKER]\rPaper=80\rBonPrinter=kasse\r"
                                               "[GLOBAL]\rKassenID=3\r");
        QTest::newRow("UTF-8 text") << QByteArray("[DRUCKER]\nPaper=80\nBonPrinter=kasse\n"
                                                  "[GLOBAL]\nKassenID=3\nX=M\xc3\xbcller\n");
    }
    // These files look unusual but are not damaged, so start-up must complete them in place and
    // put nothing aside.
    void handEditedFileKeepsItsValues() {
        QFETCH(QByteArray, file);
        Home h;
        QVERIFY(FileUtil::writeFileAtomically(h.config(), file));
        h.settings.prepareAtStartup();
        QCOMPARE(h.settings.readConfigValue("DRUCKER", "Paper"), QString("80"));
        QCOMPARE(h.settings.readConfigValue("DRUCKER", "BonPrinter"), QString("kasse"));
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), QString("3"));
        QVERIFY(!QFile::exists(h.path("data/config.ini.defekt")));
        // A character that could not be converted to the file's encoding would be written as "?",
        // so none may appear after the UTF-8 row's ü was read and written again.
        QVERIFY(!TestFiles::bytes(h.config()).contains('?'));
    }

    void failedWritesKeepTheOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("full disk") << "full";
        QTest::newRow("read-only folder") << "folder";
    }
    // Makes a write fail in three ways and expects the same result: false is returned, config.ini
    // and config.temp keep their bytes, and nothing else is left in the data folder.
    void failedWritesKeepTheOldFile() {
        QFETCH(QString, how);
        Home h;
        h.settings.prepareAtStartup();
        const QByteArray before = TestFiles::bytes(h.config());
        const QByteArray copyBefore = TestFiles::bytes(h.path("defaultbackup/config.temp"));
        const QString valueBefore = h.settings.readConfigValue("GLOBAL", "KassenID");
        QVERIFY(!before.isEmpty());
        bool ok = true;
        if (how == "readonly") {
            // Replacing a file by renaming needs write permission on the folder, not on the file,
            // so this protection does not stop such a replacement by itself; the store is still
            // expected to refuse.
            QFile::setPermissions(h.config(), QFile::ReadOwner);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", "7");
            // Given back before the checks, since a failing check would leave the slot early.
            QFile::setPermissions(h.config(), QFile::ReadOwner | QFile::WriteOwner);
        } else if (how == "full") {
            const QString big(20000, QLatin1Char('x'));
            // The limit lets a file of the present size through with 100 bytes to spare, but the
            // new value alone has 20000 characters. It ends with this block, so the checks below
            // run without it.
            FileSizeLimit limit(rlim_t(before.size()) + 100);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", big);
        } else {
            if (geteuid() == 0)
                QSKIP("folder permissions do not stop the superuser");
            // Files in the folder can still be listed and read, but none can be created, renamed
            // or removed.
            QFile::setPermissions(h.path("data"), QFile::ReadOwner | QFile::ExeOwner);
            ok = h.settings.writeConfigValue("GLOBAL", "KassenID", "7");
            // Without write permission the temporary folder could not be cleared away at the end
            // either.
            QFile::setPermissions(h.path("data"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QVERIFY(!ok);
        QCOMPARE(TestFiles::bytes(h.config()), before);
        QCOMPARE(TestFiles::bytes(h.path("defaultbackup/config.temp")), copyBefore);
        // A temporary file left over from the failed attempt would show up here.
        QCOMPARE(QDir(h.path("data")).entryList(QDir::Files), QStringList{"config.ini"});
        // The value that was not saved is not read back either.
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), valueBefore);
    }

    // The store keeps a file parsed while it is unchanged; whatever changes it is seen by the
    // next read.
    void readsWhatIsOnDisk_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replaced by another program") << "replace"
                                                     << "4";
        QTest::newRow("edited in place, same size") << "inplace"
                                                    << "4";
        QTest::newRow("written by a second store") << "store"
                                                   << "4";
        QTest::newRow("written with trailing blanks") << "blank"
                                                      << "4";
        QTest::newRow("removed") << "remove"
                                 << "";
    }
    // The store is made to parse the file with KassenID=3 first, so a stale copy in memory would
    // answer 3 in every row.
    void readsWhatIsOnDisk() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        Home h;
        h.settings.prepareAtStartup();
        QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "3"));
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), QString("3"));
        QByteArray bytes = TestFiles::bytes(h.config());
        const qsizetype at = bytes.indexOf("KassenID=3");
        QVERIFY(at >= 0);
        if (how == "replace") {
            // "KassenID=3" is 10 bytes long and the replacement as well, so the size gives the
            // change away no more than it does in the next row.
            bytes.replace(at, 10, "KassenID=4");
            QVERIFY(FileUtil::writeFileAtomically(h.config(), bytes));
        } else if (how == "inplace") {
            QFile f(h.config());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The digit comes after the 9 bytes of "KassenID=", so exactly one byte of the file
            // changes.
            QVERIFY(f.seek(at + 9));
            QCOMPARE(f.write("4"), 1);
            // A later edit: the file system's clock may not have moved on since the write above.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                  QFileDevice::FileModificationTime));
            f.close();
        } else if (how == "store") {
            SettingsStore other(h.home);
            QVERIFY(other.writeConfigValue("GLOBAL", "KassenID", "4"));
        } else if (how == "blank") {
            // The blanks are dropped on reading. The store that wrote the value must answer "4"
            // too, just as a fresh read of the file would.
            QVERIFY(h.settings.writeConfigValue("GLOBAL", "KassenID", "4  "));
        } else {
            // With the file gone the answer is empty, not the last value known.
            QVERIFY(QFile::remove(h.config()));
        }
        QCOMPARE(h.settings.readConfigValue("GLOBAL", "KassenID"), expected);
    }

    // What the file cannot hold is refused and nothing is written: a line break would make
    // a line (and a section) of its own, ";" is cut off by the reader, and a character
    // Windows-1252 has no byte for would come back as "?".
    void refusedEntries_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Written as it is, this value would end the Cutter line and add a GLOBAL section with a
        // database path of its own.
        QTest::newRow("CR LF in a value") << "DRUCKER"
                                          << "Cutter"
                                          << "(29)\r\n[GLOBAL]\r\nDBPath=/tmp/x"
                                          << "Zeilenumbruch";
        QTest::newRow("CR alone") << "DRUCKER"
                                  << "Cutter"
                                  << "(29)\r[GLOBAL]"
                                  << "Zeilenumbruch";
        QTest::newRow("LF in a key") << "DRUCKER"
                                     << "Cut\nter"
                                     << "1"
                                     << "Zeilenumbruch";
        QTest::newRow("line break in a section") << "A\r\n[GLOBAL"
                                                 << "x"
                                                 << "1"
                                                 << "Zeilenumbruch";
        QTest::newRow("semicolon in a value") << "FIRMA"
                                              << "Firma"
                                              << "Müller; Söhne"
                                              << "\";\"";
        // Windows-1252 has ó but neither Ł nor ź; the message names the first one it lacks.
        QTest::newRow("no Windows-1252 byte") << "FIRMA"
                                              << "Firma"
                                              << "Łódź Pfand"
                                              << "\"Ł\"";
        // Such a line would read "KassenID=9=1" and come back as the key KassenID with the value
        // "9=1".
        QTest::newRow("= in a key") << "GLOBAL"
                                    << "KassenID=9"
                                    << "1"
                                    << "Name";
        QTest::newRow("empty key") << "GLOBAL"
                                   << ""
                                   << "1"
                                   << "Name";
        QTest::newRow("] in a section") << "GLO]BAL"
                                        << "x"
                                        << "1"
                                        << "Name";
    }
    // refusal() gives the reason as text, and an empty text means the entry can be stored. The
    // rows look for a part of the message only, so its wording can change around that part.
    void refusedEntries() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Home h;
        h.settings.prepareAtStartup();
        const QByteArray before = TestFiles::bytes(h.config());
        const QByteArray copyBefore = TestFiles::bytes(h.path("defaultbackup/config.temp"));
        QVERIFY(SettingsStore::refusal(section, key, value).contains(message));
        QVERIFY(!h.settings.writeConfigValue(section, key, value));
        // The same rules hold for the files other than config.ini.
        QVERIFY(!h.settings.write(SettingsStore::File::Printers, section, key, value));
        QCOMPARE(TestFiles::bytes(h.config()), before);
        QCOMPARE(TestFiles::bytes(h.path("defaultbackup/config.temp")), copyBefore);
        // A refused entry must not even create the file.
        QVERIFY(!QFile::exists(h.settings.path(SettingsStore::File::Printers)));
        // What the file can hold is stored and read back exactly.
        QVERIFY(SettingsStore::refusal("FIRMA", "Firma", "Müller & Söhne € [1] a=b").isEmpty());
        // Brackets and "=" are harmless in a value, though not in a section name or a key, and €
        // has a byte in Windows-1252.
        QVERIFY(h.settings.writeConfigValue("FIRMA", "Firma", "Müller & Söhne € [1] a=b"));
        QCOMPARE(h.settings.readConfigValue("FIRMA", "Firma"), QString("Müller & Söhne € [1] a=b"));
    }

    // No folders are made here, so there is nothing to read and nowhere to write. Reading gives an
    // empty text, or the caller's fallback of 42 for a number; writing and committing report
    // failure.
    void missingFolderReadsEmpty() {
        QTemporaryDir dir;
        SettingsStore s(HomeFolder(dir.filePath("nothing/here")));
        QCOMPARE(s.readConfigValue("GLOBAL", "KassenID"), QString());
        QVERIFY(!s.writeConfigValue("GLOBAL", "KassenID", "1"));
        QVERIFY(!s.commitConfig());
        QCOMPARE(s.readConfigInt("GLOBAL", "KassenID", 42), 42);
    }

    // prepareAtStartup() is left out on purpose: it would fill the backup folders, and the last
    // two checks need them empty.
    void otherFilesHaveNoBackupCopies() {
        Home h;
        QVERIFY(h.settings.write(SettingsStore::File::Printers, "Epson TM88", "Cutter", "(29)"));
        QCOMPARE(h.settings.read(SettingsStore::File::Printers, "epson tm88", "cutter"),
                 QString("(29)"));
        QVERIFY(h.settings.write(SettingsStore::File::CDisplay, "STANDARD", "Linevolume", "20"));
        QVERIFY(h.settings.write(SettingsStore::File::BonSettings, "Layout", "a", "1"));
        // Lookup ignores case, but the section keeps the spelling it was first written with.
        QCOMPARE(h.settings.document(SettingsStore::File::Printers).sectionName(1),
                 QString("Epson TM88"));
        QVERIFY(QFile::exists(h.path("data/CDisplay.ini")));
        QVERIFY(QDir(h.path("defaultbackup")).isEmpty());
        QVERIFY(QDir(h.path("backupdata")).isEmpty());
    }

    void languageTexts_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        // The e is written as \x65 because a hex escape takes in every hex digit that follows:
        // "\xdfe" would be one number instead of ß and e.
        QTest::newRow("Windows-1252") << QByteArray("0200=Gr\xfc\xdf\x65") << QString("Grüße");
        QTest::newRow("cut at 511") << "0200=" + QByteArray(600, 'a') << QString(511, 'a');
        // Again with a length: 5 bytes for "0200=", 3 for "abc", the NUL and 3 for "def" make 12.
        QTest::newRow("up to the first NUL") << QByteArray("0200=abc\0def", 12) << QString("abc");
        QTest::newRow("missing key") << QByteArray("0300=x") << QString();
    }
    // The value Language in GLOBAL names the file in the language folder, here test.lng. One store
    // reads three languages in turn, so a change of the setting must take effect without a
    // restart.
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
        // A language without a file gives an empty text; the German caption is not used in its
        // place.
        QCOMPARE(h.settings.readLanguageText("0100"), QString());
    }

    // install() fills in what is missing and leaves an existing file alone, so the second call
    // must keep the edited caption.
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

    // An installed till makes a new home folder from its data folder (/usr/share/leergut):
    // a file there is taken before the built-in one, the others come from the program.
    void shippedFilesFromTheInstalledFolder() {
        Home h;
        QTemporaryDir installed;
        QVERIFY(QDir(installed.path()).mkpath("language"));
        QVERIFY(FileUtil::writeFileAtomically(installed.filePath("language/german.lng"),
                                              "[Strings]\r\n0100=Entfernen\r\n"));
        // A file found only in the installed folder is copied to the home folder too.
        QVERIFY(FileUtil::writeFileAtomically(installed.filePath("extra.txt"), "x"));
        QVERIFY(ShippedFiles::install(h.home, installed.path()));
        QCOMPARE(IniDocument(h.path("language/german.lng")).value("Strings", "0100"),
                 QString("Entfernen"));
        QVERIFY(QFileInfo::exists(h.path("extra.txt")));
        // The installed folder has no such file, so this one comes from the program.
        QVERIFY(QFileInfo::exists(h.path("data/CDisplay.ini")));
        // Run from the build folder there is no installed folder.
        QCOMPARE(ShippedFiles::installedFolder(), QString());
    }

    // The data contains a NUL byte to show that whole files are written and copied by length, not
    // up to the first NUL.
    void fileHelpers() {
        QTemporaryDir dir;
        QVERIFY(!FileUtil::fileExists(QString()));
        QVERIFY(!FileUtil::fileExists(dir.path())); // a folder is no file
        const QString a = dir.filePath("a");
        const QString b = dir.filePath("b");
        // The literal is split because "\02" would be read as one octal escape; this way it is the
        // three bytes 1, NUL and 2.
        QVERIFY(FileUtil::writeFileAtomically(a, QByteArray("1\0"
                                                            "2",
                                                            3)));
        QVERIFY(FileUtil::fileExists(a));
        QVERIFY(FileUtil::copyWholeFile(a, b));
        QCOMPARE(TestFiles::bytes(b), QByteArray("1\0"
                                                 "2",
                                                 3));
        QVERIFY(FileUtil::writeFileAtomically(b, "old"));
        // A missing source must be noticed before the target is touched: b keeps its old content.
        QVERIFY(!FileUtil::copyWholeFile(dir.filePath("missing"), b));
        QCOMPARE(TestFiles::bytes(b), QByteArray("old"));
        // The copy does not create missing folders on the way to its target.
        QVERIFY(!FileUtil::copyWholeFile(a, dir.filePath("no/folder")));
    }
};

// Builds a main() with a QCoreApplication, so the tests run without a display. The .moc file has
// to be included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
