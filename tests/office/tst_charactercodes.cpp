#include "TestFiles.h"
#include "TestHome.h"
#include "office/windows/CharacterCodesWindow.h"
#include "office/windows/OfficeWindow.h"
#include "printing/CharSubstitutions.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The special-characters editor: the two lists of section BON stay in step whatever is typed,
// saved or deleted, and the code table goes to the receipt printer. It touches only
// config.ini, so one engine is enough.
namespace {
struct Editor {
    explicit Editor(TestHome& t) : window(t.session, {}) { window.show(); }
    QLineEdit* character() { return window.findChild<QLineEdit*>("txtNewZ"); }
    QLineEdit* code() { return window.findChild<QLineEdit*>("txtNewZC"); }
    QPushButton* button(const char* n) { return window.findChild<QPushButton*>(n); }
    QTreeWidget* list() { return window.findChild<QTreeWidget*>("lvZeichen"); }
    void click(int row) { emit list()->itemClicked(list()->topLevelItem(row), 0); }
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = list()->topLevelItem(i);
            out << it->text(0) + " " + it->text(1) + " " + it->text(2);
        }
        return out;
    }
    CharacterCodesWindow window;
};

void setLists(TestHome& t, const QString& chars, const QString& codes) {
    QVERIFY(t.settings->writeConfigValue("BON", "Sondernzeichen", chars));
    QVERIFY(t.settings->writeConfigValue("BON", "SZCharcode", codes));
}

QString chars(TestHome& t) {
    return t.settings->readConfigValue("BON", "Sondernzeichen");
}
QString codes(TestHome& t) {
    return t.settings->readConfigValue("BON", "SZCharcode");
}
bool marked(QWidget* w) {
    return w->styleSheet().contains("#ff8080");
}
} // namespace

class TstCharacterCodes : public QObject {
    Q_OBJECT
private slots:
    void listsAndStates();
    void editAndAppend();
    void deleteEntry_data();
    void deleteEntry();
    void refused_data();
    void refused();
    void printCodeTable();
    void officeMenuOpensTheEditor();
};

// Rows follow the character list; a missing code shows empty. Only "neu" is offered until a
// row or "neu" is chosen.
void TstCharacterCodes::listsAndStates() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    setLists(t, "Ä|ä|Ö", "142|132");
    Editor e(t);
    QCOMPARE(e.rows(), QStringList({"1 Ä 142", "2 ä 132", "3 Ö "}));
    QVERIFY(e.button("cmdNew")->isVisible());
    QVERIFY(!e.button("cmdSave")->isVisible());
    QVERIFY(!e.button("cmdDelete")->isVisible());
    QVERIFY(!e.character()->isVisible());
    QVERIFY(!e.code()->isVisible());

    e.click(1);
    QVERIFY(e.window.editedIndex() == 1);
    QCOMPARE(e.character()->text(), QString("ä"));
    QCOMPARE(e.code()->text(), QString("132"));
    QVERIFY(e.button("cmdSave")->isVisible());
    QVERIFY(e.button("cmdDelete")->isVisible());

    e.button("cmdNew")->click();
    QVERIFY(!e.window.editedIndex());
    QVERIFY(e.character()->isVisible());
    QCOMPARE(e.character()->text(), QString());
    QVERIFY(!e.button("cmdDelete")->isVisible());
    QVERIFY(e.button("cmdSave")->isVisible());
}

// A changed row replaces its pair; "neu" appends a pair; lists of different length come back
// in step (the code of the row without one filled in), and an empty list gets no leading "|".
void TstCharacterCodes::editAndAppend() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    setLists(t, "Ä|ä|Ö", "142|132");
    {
        Editor e(t);
        e.click(2);
        e.code()->setText("153");
        e.button("cmdSave")->click();
        QCOMPARE(chars(t), QString("Ä|ä|Ö"));
        QCOMPARE(codes(t), QString("142|132|153"));
        QVERIFY(!e.button("cmdSave")->isVisible()); // the lists are shown again

        e.button("cmdNew")->click();
        e.character()->setText("€");
        e.code()->setText(" 238 ");
        e.button("cmdSave")->click();
        QCOMPARE(chars(t), QString("Ä|ä|Ö|€"));
        QCOMPARE(codes(t), QString("142|132|153|238"));
        QVERIFY(CharSubstitutions::fromSettings(*t.settings).isUsable());
    }
    setLists(t, "", "");
    Editor e(t);
    QCOMPARE(e.rows(), QStringList());
    e.button("cmdNew")->click();
    e.character()->setText("ß");
    e.code()->setText("225");
    e.button("cmdSave")->click();
    QCOMPARE(chars(t), QString("ß"));
    QCOMPARE(codes(t), QString("225"));
}

void TstCharacterCodes::deleteEntry_data() {
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("charsAfter");
    QTest::addColumn<QString>("codesAfter");
    QTest::newRow("first") << "Ä|ä|Ö"
                           << "142|132|153" << 0 << "ä|Ö"
                           << "132|153";
    QTest::newRow("middle") << "Ä|ä|Ö"
                            << "142|132|153" << 1 << "Ä|Ö"
                            << "142|153";
    QTest::newRow("last") << "Ä|ä|Ö"
                          << "142|132|153" << 2 << "Ä|ä"
                          << "142|132";
    QTest::newRow("only") << "Ä"
                          << "142" << 0 << ""
                          << "";
    // The byte list is shorter: the remaining pairs stay together.
    QTest::newRow("short codes") << "Ä|ä|Ö"
                                 << "142" << 0 << "ä|Ö"
                                 << "|";
    // Extra bytes without a character go with the rebuild.
    QTest::newRow("long codes") << "Ä|ä"
                                << "142|132|153" << 1 << "Ä"
                                << "142";
}

// Deleting asks; OK removes the pair with no empty entry and no leading "|".
void TstCharacterCodes::deleteEntry() {
    QFETCH(QString, chars);
    QFETCH(QString, codes);
    QFETCH(int, row);
    QFETCH(QString, charsAfter);
    QFETCH(QString, codesAfter);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    setLists(t, chars, codes);
    Editor e(t);
    e.click(row);
    t.prompts.answers.enqueue(2); // Abbrechen
    e.button("cmdDelete")->click();
    QCOMPARE(::chars(t), chars);
    QCOMPARE(t.prompts.asked.last().title, QString("Datensatz entfernen..."));
    e.click(row);
    t.prompts.answers.enqueue(1);
    e.button("cmdDelete")->click();
    QCOMPARE(::chars(t), charsAfter);
    QCOMPARE(::codes(t), codesAfter);
    QCOMPARE(e.list()->topLevelItemCount(), charsAfter.isEmpty() ? 0 : charsAfter.count('|') + 1);
}

void TstCharacterCodes::refused_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("characterMarked");
    QTest::newRow("bar in character") << "a|b"
                                      << "65" << true;
    QTest::newRow("empty character") << ""
                                     << "65" << true;
    QTest::newRow("blank character") << "  "
                                     << "65" << true;
    QTest::newRow("semicolon") << ";"
                               << "59" << true; // would start a comment in config.ini
    QTest::newRow("no Windows-1252 byte") << "→"
                                          << "26" << true;
    QTest::newRow("bar in code") << "x"
                                 << "1|2" << false;
    QTest::newRow("empty code") << "x"
                                << "" << false;
    QTest::newRow("256") << "x"
                         << "256" << false;
    QTest::newRow("negative") << "x"
                              << "-1" << false;
    QTest::newRow("decimal") << "x"
                             << "6,5" << false;
    QTest::newRow("letters") << "x"
                             << "AB" << false;
}

// What would put the lists out of step or could never be printed is refused with the light
// red field and a message; nothing is written.
void TstCharacterCodes::refused() {
    QFETCH(QString, character);
    QFETCH(QString, code);
    QFETCH(bool, characterMarked);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    setLists(t, "Ä|ä", "142|132");
    Editor e(t);
    for (int pass = 0; pass < 2; ++pass) { // a new pair, then a changed one
        if (pass == 0)
            e.button("cmdNew")->click();
        else
            e.click(1);
        e.character()->setText(character);
        e.code()->setText(code);
        const int before = static_cast<int>(t.prompts.asked.size());
        e.button("cmdSave")->click();
        QCOMPARE(chars(t), QString("Ä|ä"));
        QCOMPARE(codes(t), QString("142|132"));
        QCOMPARE(marked(e.character()), characterMarked);
        QCOMPARE(marked(e.code()), !characterMarked);
        QCOMPARE(int(t.prompts.asked.size()), before + 1);
        QVERIFY(e.button("cmdSave")->isVisible()); // still editing
    }
    // Typing into the field takes the mark away.
    QLineEdit* f = characterMarked ? e.character() : e.code();
    QTest::keyClick(f, Qt::Key_1);
    QVERIFY(!marked(f));
}

// "ASCII - Code drucken" prints the code table on slot 1's printer.
void TstCharacterCodes::printCodeTable() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QString out = t.path("codes.prn");
    t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
    t.settings->writeConfigValue("BON", "ZCodestart", "65");
    t.settings->writeConfigValue("BON", "ZCodeend", "66");
    Editor e(t);
    e.window.findChild<QPushButton*>("cmdPrintCode")->click();
    QVERIFY(TestFiles::bytes(out).contains("|A- 65|B- 66"));
    QVERIFY(t.prompts.asked.isEmpty());
}

void TstCharacterCodes::officeMenuOpensTheEditor() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.session.operatorId = "1";
    t.session.reconnect = 0;
    OfficeWindow w(t.session, false);
    QAction* entry = w.findChild<QAction*>("mnuSettSondernzeichen");
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QCOMPARE(w.currentChildCode(), 25);
    QCOMPARE(w.currentChild()->objectName(), QString("of_frmSettSondernzeichen"));
}

QTEST_MAIN(TstCharacterCodes)
#include "tst_charactercodes.moc"
