/*
 * Checks IniDocument on the way from raw bytes to sections and keys and back to bytes.
 * parseAndWrite() sends a table of inputs through parse(), the lookups and serialize(), and then
 * shows that the written bytes no longer change. operations() edits one document in memory, and
 * the remaining slots work with files, where loading happens through the constructor or
 * setFilename() and updateFile() returns false when it leaves the disk alone. The written form has
 * CR LF line ends and an empty line after each section.
 */
#include "TestFiles.h"
#include "foundation/FileUtil.h"
#include "foundation/IniDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// "SECTION|key" -> expected value; "<none>" = the entry does not exist.
using Lookups = QList<QPair<QString, QString>>;
// Needed because an empty text is a valid expectation: "key=" exists and is empty. value() also
// returns an empty text for a missing entry, so only valueExists() tells the two apart.
const QString kNone = QStringLiteral("<none>");

// A byte string with NUL bytes inside.
template <qsizetype N> QByteArray raw(const char (&s)[N]) {
    // N counts the terminating zero of the literal, hence N - 1. Without an explicit length
    // QByteArray would stop at the first NUL byte inside.
    return QByteArray(s, N - 1);
}

} // namespace

class TstIniDocument : public QObject {
    Q_OBJECT
private slots:
    void parseAndWrite_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Lookups>("lookups");
        QTest::addColumn<QByteArray>("written");

        // "First wins" holds for lookups only: B is not found because it stands in the second
        // DRUCKER, yet both sections are written back.
        QTest::newRow("duplicate sections: first wins")
            << QByteArray("[DRUCKER]\r\nA=1\r\n[DRUCKER]\r\nB=2\r\n")
            << Lookups{{"DRUCKER|A", "1"}, {"DRUCKER|B", kNone}}
            << QByteArray("[DRUCKER]\r\nA=1\r\n\r\n[DRUCKER]\r\nB=2\r\n\r\n");
        // Keys ignore case, so k and K are duplicates. Either spelling finds the 1, and the line
        // with 2 is still kept on writing.
        QTest::newRow("duplicate keys kept, first read")
            << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << Lookups{{"S|k", "1"}, {"s|K", "1"}}
            << QByteArray("[S]\r\nk=1\r\nK=2\r\n\r\n");
        // An empty header opens no section, so A stays the current one and receives y.
        QTest::newRow("empty header ignored")
            << QByteArray("[A]\r\nx=1\r\n[]\r\ny=2\r\n") << Lookups{{"A|y", "2"}}
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n");
        // The broken header line is dropped and opens nothing, so y=2 goes to A, and no section B
        // exists.
        QTest::newRow("header without ]")
            << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n") << Lookups{{"A|y", "2"}, {"B|y", kNone}}
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n");
        // The name ends at the first ], so this is section A and not "A] old".
        QTest::newRow("text after ] dropped")
            << QByteArray("[A] old]\r\nx=1\r\n") << Lookups{{"A|x", "1"}}
            << QByteArray("[A]\r\nx=1\r\n\r\n");
        QTest::newRow("key= gives empty value")
            << QByteArray("[A]\r\nkey=\r\n") << Lookups{{"A|key", ""}}
            << QByteArray("[A]\r\nkey=\r\n\r\n");
        // An entry needs a key before its equals sign. Both lines are dropped, while the section
        // itself stays and is written without entries.
        QTest::newRow("=x ignored") << QByteArray("[A]\r\n=x\r\nnoequals\r\n")
                                    << Lookups{{"A|", kNone}} << QByteArray("[A]\r\n\r\n");
        // A semicolon starts a comment even inside a value, so a value cannot contain one: b is
        // gone after a save.
        QTest::newRow("key=a;b gives a")
            << QByteArray("[A]\r\nkey=a;b\r\n") << Lookups{{"A|key", "a"}}
            << QByteArray("[A]\r\nkey=a\r\n\r\n");
        // Blanks next to the equals sign belong to the key and the value. The key is "key " with
        // its blank, and looking up "key" finds nothing.
        QTest::newRow("key = v keeps the blanks")
            << QByteArray("[A]\r\nkey = v\r\n") << Lookups{{"A|key", kNone}, {"A|key ", " v"}}
            << QByteArray("[A]\r\nkey = v\r\n\r\n");
        QTest::newRow("case-insensitive, spelling kept")
            << QByteArray("[global]\r\nkassenid=3\r\n") << Lookups{{"GLOBAL|KassenID", "3"}}
            << QByteArray("[global]\r\nkassenid=3\r\n\r\n");
        QTest::newRow("comments dropped")
            << QByteArray("; head\r\n[A]\r\n;c\r\n  ; indented\r\nx=1;note\r\n")
            << Lookups{{"A|x", "1"}} << QByteArray("[A]\r\nx=1\r\n\r\n");
        // Blanks before a semicolon go with the comment, so "y= ;c" gives an empty value and not a
        // single blank.
        QTest::newRow("blanks before a comment dropped")
            << QByteArray("[A] ;c\r\nx=1 ;note\r\ny= ;c\r\n") << Lookups{{"A|x", "1"}, {"A|y", ""}}
            << QByteArray("[A]\r\nx=1\r\ny=\r\n\r\n");
        QTest::newRow("LF input written as CR LF")
            << QByteArray("[A]\nx=1\ny=2\n") << Lookups{{"A|x", "1"}, {"A|y", "2"}}
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n");
        QTest::newRow("no final line end") << QByteArray("[A]\r\nx=1") << Lookups{{"A|x", "1"}}
                                           << QByteArray("[A]\r\nx=1\r\n\r\n");
        QTest::newRow("entries before the first section skipped")
            << QByteArray("x=0\r\n[A]\r\nx=1\r\n") << Lookups{{"A|x", "1"}}
            << QByteArray("[A]\r\nx=1\r\n\r\n");
        // Outer blanks of a line are cut but a tab is not, so the tab becomes the first character
        // of the key.
        QTest::newRow("blanks around lines trimmed, tabs kept")
            << QByteArray("   [A]   \r\n   x=1   \r\n\ty=2\r\n")
            << Lookups{{"A|x", "1"}, {"A|\ty", "2"}} << QByteArray("[A]\r\nx=1\r\n\ty=2\r\n\r\n");
        // The e is written as \x65 because a hex escape runs on over hex digits: \xdfe would be
        // read as one escape.
        QTest::newRow("Windows-1252") << QByteArray("[A]\r\nname=Gr\xfc\xdf\x65 \x80\r\n")
                                      << Lookups{{"A|name", QString::fromUtf8("Grüße €")}}
                                      << QByteArray("[A]\r\nname=Gr\xfc\xdf\x65 \x80\r\n\r\n");
        // Lines without an equals sign vanish, while "\xff\xfe=\x00z" counts as an entry and keeps
        // its NUL byte. Here ff fe stands in the middle of the input, so it is data and not a
        // byte-order mark.
        QTest::newRow("binary garbage lines")
            << raw("\x00\x01[\r\n[A]\r\n\x00\x01\x02\r\n\xff\xfe=\x00z\r\nx=1\r\n")
            << Lookups{{"A|x", "1"}} << raw("[A]\r\n\xff\xfe=\x00z\r\nx=1\r\n\r\n");
        QTest::newRow("empty") << QByteArray() << Lookups{{"A|x", kNone}} << QByteArray();
        // Files edited by hand: a byte-order mark once dropped the whole first section, CR-only
        // line ends every key.
        QTest::newRow("UTF-8 mark keeps the first section")
            << QByteArray("\xEF\xBB\xBF[DRUCKER]\r\nPaper=80\r\n")
            << Lookups{{"DRUCKER|Paper", "80"}} << QByteArray("[DRUCKER]\r\nPaper=80\r\n\r\n");
        QTest::newRow("CR line ends")
            << QByteArray("[A]\rx=1\ry=2\r") << Lookups{{"A|x", "1"}, {"A|y", "2"}}
            << QByteArray("[A]\r\nx=1\r\ny=2\r\n\r\n");
        // With no mark, the bytes decide: c3 bc and c3 9f are valid UTF-8 and give ü and ß. Each
        // character has a Windows-1252 byte, so the save changes the encoding and ü becomes the
        // single byte fc.
        QTest::newRow("UTF-8 without mark, written as Windows-1252")
            << QByteArray("[A]\r\nname=Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\r\n")
            << Lookups{{"A|name", QString::fromUtf8("Grüße €")}}
            << QByteArray("[A]\r\nname=Gr\xfc\xdf\x65 \x80\r\n\r\n");
        // utf16() returns the units in the byte order of the machine, which agrees with the mark
        // FF FE on a little-endian one.
        QTest::newRow("UTF-16 mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(
                       reinterpret_cast<const char*>(QStringLiteral("[A]\r\nx=\u00fc\r\n").utf16()),
                       2 * 9)
            << Lookups{{"A|x", QString::fromUtf8("ü")}} << QByteArray("[A]\r\nx=\xfc\r\n\r\n");
        // Every byte survives: the five bytes Windows-1252 leaves unassigned were written back
        // as "?".
        QTest::newRow("unassigned bytes kept")
            << QByteArray("[A]\r\nx=\x81\x8d\x8f\x90\x9d\r\n") << Lookups{}
            << QByteArray("[A]\r\nx=\x81\x8d\x8f\x90\x9d\r\n\r\n");
        // A character Windows-1252 has no byte for never becomes "?": such a file stays UTF-8.
        QTest::newRow("beyond Windows-1252 stays UTF-8")
            << QByteArray("[A]\r\nx=\xc5\x81\xc3\xb3"
                          "d\xc5\xba\r\n")
            << Lookups{{"A|x", QString::fromUtf8("Łódź")}}
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=\xc5\x81\xc3\xb3"
                          "d\xc5\xba\r\n\r\n");
        // Windows-1252 bytes that form UTF-8 would be read back as other characters after a
        // save ("Ã¤" as "ä"): such a file stays UTF-8 as well.
        QTest::newRow("Windows-1252 bytes that read as UTF-8 stay UTF-8")
            << QByteArray("[A]\r\nx=\xc3\x83\xc2\xa4 \xc3\x82\xc2\xb0\r\n")
            << Lookups{{"A|x", QString::fromUtf8("Ã¤ Â°")}}
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=\xc3\x83\xc2\xa4 \xc3\x82\xc2\xb0\r\n\r\n");
    }
    void parseAndWrite() {
        QFETCH(QByteArray, input);
        QFETCH(Lookups, lookups);
        QFETCH(QByteArray, written);
        IniDocument d;
        d.parse(input);
        for (const auto& [where, expected] : lookups) {
            // Field 0 is the text before the first |, and the key is everything after it, so "A|"
            // asks for an empty key in section A.
            const QString section = where.section(QLatin1Char('|'), 0, 0);
            const QString key = where.section(QLatin1Char('|'), 1);
            QCOMPARE(d.valueExists(section, key), expected != kNone);
            QCOMPARE(d.value(section, key), expected == kNone ? QString() : expected);
        }
        QCOMPARE(d.serialize(), written);
        // What was written reads back the same.
        IniDocument again;
        // Parses the expected bytes from the table, which the comparison above found equal to the
        // output. A row whose bytes would shift on a second save fails here: c3 a4 without a mark,
        // for example, reads as ä and would be written as e4.
        again.parse(written);
        QCOMPARE(again.serialize(), written);
    }

    // The steps share one document and build on each other, so moving or removing a call changes
    // what the later checks expect.
    void operations() {
        IniDocument d;
        d.parse("[DRUCKER]\r\nA=1\r\n[DRUCKER]\r\nB=2\r\n[GLOBAL]\r\nX=1\r\n");
        // Both DRUCKER sections count. Sections are numbered from 1, so 0 and 4 lie outside and
        // give an empty name.
        QCOMPARE(d.sectionsCount(), 3);
        QCOMPARE(d.sectionName(1), QString("DRUCKER"));
        QCOMPARE(d.sectionName(3), QString("GLOBAL"));
        QCOMPARE(d.sectionName(0), QString());
        QCOMPARE(d.sectionName(4), QString());
        // Only the first DRUCKER is counted, hence 1 and not 2. A missing section gives -1, which
        // keeps it apart from an empty one such as LEER below with 0.
        QCOMPARE(d.valuesCount("drucker"), 1);
        QCOMPARE(d.valuesCount("MISSING"), -1);
        QCOMPARE(d.valueName("GLOBAL", 1), QString("X"));
        QCOMPARE(d.valueName("GLOBAL", 2), QString());
        QCOMPARE(d.valueName("MISSING", 1), QString());

        // A key that exists only in the second DRUCKER is added to the first.
        d.setValue("DRUCKER", "B", "3");
        QCOMPARE(d.value("DRUCKER", "B"), QString("3"));
        QCOMPARE(d.valuesCount("DRUCKER"), 2);
        // A new section goes to the end with its one entry.
        d.setValue("NEU", "k", "v");
        QVERIFY(d.serialize().endsWith("[GLOBAL]\r\nX=1\r\n\r\n[NEU]\r\nk=v\r\n\r\n"));

        QVERIFY(!d.addSection("global"));
        QVERIFY(d.addSection("LEER"));
        QCOMPARE(d.valuesCount("LEER"), 0);
        // addValue() refuses a key that exists in any letter case and leaves its value alone,
        // where setValue() would overwrite it.
        QVERIFY(!d.addValue("GLOBAL", "x", "changed"));
        QCOMPARE(d.value("GLOBAL", "X"), QString("1"));
        QVERIFY(d.addValue("ANDERS", "a", "1")); // appends the section first
        QCOMPARE(d.sectionName(d.sectionsCount()), QString("ANDERS"));

        // The key is stored as X and found as x. The next call returns false because nothing is
        // left to remove.
        QVERIFY(d.removeValue("global", "x"));
        QVERIFY(!d.removeValue("GLOBAL", "X"));
        QVERIFY(!d.removeValue("MISSING", "X"));
        QVERIFY(d.removeSection("DRUCKER")); // the first of the two
        // With the first DRUCKER gone, the second answers lookups, so B changes from the 3 set
        // above to the 2 it was parsed with.
        QCOMPARE(d.value("DRUCKER", "B"), QString("2"));
        QVERIFY(d.removeSection("DRUCKER"));
        QVERIFY(!d.removeSection("DRUCKER"));
        QCOMPARE(d.sectionName(1), QString("GLOBAL"));
    }

    void files() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        IniDocument d(path);
        QCOMPARE(d.sectionsCount(), 0); // a missing file gives an empty document
        d.setValue("A", "x", "1");
        QVERIFY(d.updateFile());
        QCOMPARE(TestFiles::bytes(path), QByteArray("[A]\r\nx=1\r\n\r\n"));

        // Setting the file name again reloads it and forgets what was in memory.
        d.setValue("A", "y", "2");
        d.setFilename(path);
        QVERIFY(!d.valueExists("A", "y"));

        // A file marked read-only is left as it is.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        d.setValue("A", "x", "changed");
        // On POSIX systems a rename in a writable folder can replace even a read-only file. The
        // bytes are therefore compared as well as the result.
        QVERIFY(!d.updateFile());
        QCOMPARE(TestFiles::bytes(path), QByteArray("[A]\r\nx=1\r\n\r\n"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        // A missing folder: false, nothing made.
        IniDocument nowhere(dir.filePath("missing/b.ini"));
        nowhere.setValue("A", "x", "1");
        QVERIFY(!nowhere.updateFile());
        QVERIFY(!QFile::exists(dir.filePath("missing/b.ini")));
        // A document without a file name has nowhere to write to and reports false.
        QVERIFY(!IniDocument().updateFile());
    }

    // Text without a single section is no settings file: reading it gives nothing, and a
    // write must not replace it with the one key written.
    void foreignFileIsNotOverwritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // Contains an equals sign but no section header, so no entry comes out of it and the
        // document counts as foreign.
        const QByteArray garbage = raw("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01=x");
        QVERIFY(FileUtil::writeFileAtomically(path, garbage));
        IniDocument d(path);
        QVERIFY(d.isForeign());
        d.setValue("A", "x", "1");
        // setValue() has given the document a section by now, so the refusal must rest on what was
        // loaded and not on what is in memory.
        QVERIFY(!d.updateFile());
        QCOMPARE(TestFiles::bytes(path), garbage);
        // An empty file is no damage: it may be written.
        QVERIFY(FileUtil::writeFileAtomically(path, "\r\n"));
        IniDocument empty(path);
        QVERIFY(!empty.isForeign());
        empty.setValue("A", "x", "1");
        QVERIFY(empty.updateFile());
    }

    void unreadableFileIsNotOverwritten() {
        if (geteuid() == 0)
            QSKIP("file permissions do not stop the superuser");
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        QVERIFY(FileUtil::writeFileAtomically(path, "[A]\r\nx=1\r\n"));
        // Write-only, so the file could be replaced but not read. The document is then as empty as
        // for a missing file, but here a save would destroy content that was never seen, so it
        // must be refused.
        QFile::setPermissions(path, QFile::WriteOwner);
        IniDocument d(path);
        QCOMPARE(d.sectionsCount(), 0);
        d.setValue("A", "y", "2");
        QVERIFY(!d.updateFile());
        // Reading has to be allowed again before the bytes can be compared.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(TestFiles::bytes(path), QByteArray("[A]\r\nx=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstIniDocument)
#include "tst_inidocument.moc"
