/*
 * Drives the deposit-kinds editor through its real widgets and then reads TBL_PFAND, the protocol
 * and DepositKinds to see what was stored. Editor wraps the window under test and finds its fields
 * by object name, while small helpers count rows and protocol entries. Each test builds its own
 * TestHome, changes the table if it needs to, opens the Editor, fills the fields and clicks a
 * button. That order matters, because the list is already filled when the window has been built.
 * Four of the tests run once per database engine or per engine and data row; the menu test runs
 * once.
 */
#include "TestHome.h"
#include "foundation/Sql.h"
#include "office/windows/DepositKindsWindow.h"
#include "office/windows/OfficeWindow.h"
#include "register/DepositKinds.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The deposit-kinds editor on both engines: the list, a new and a changed kind, the amount
// checks, the rate of a kind, deletion, and what the register reads afterwards.
namespace {
// Must be declared after the TestHome it borrows the session from, so that the window is destroyed
// before the session. The lookups go by object name and widget type, and findChild gives null when
// either no longer matches, so renaming a widget in the window means changing it here.
struct Editor {
    explicit Editor(TestHome& t) : window(t.session, {}) {}
    QLineEdit* amount() { return window.findChild<QLineEdit*>("txtNewPfand"); }
    QLineEdit* name() { return window.findChild<QLineEdit*>("txtNewPfandBez"); }
    QComboBox* tax() { return window.findChild<QComboBox*>("ComboTax"); }
    QPushButton* button(const char* n) { return window.findChild<QPushButton*>(n); }
    QTreeWidget* list() { return window.findChild<QTreeWidget*>("LvPfand"); }
    // Clicks the row of that ID.
    bool click(qint64 id) {
        // Column 0 of the list holds the ID as text. No row with that ID gives false, which the
        // callers check with QVERIFY so that a missing row ends the test there.
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(0) == QString::number(id)) {
                // Only the signal is sent, without a mouse event, so the tree's current item does
                // not change. The window has to work from the item passed along.
                emit list()->itemClicked(list()->topLevelItem(i), 0);
                return true;
            }
        return false;
    }
    DepositKindsWindow window;
};

// The protocol is reached through its own connection, not the one holding TBL_PFAND. The action
// text must match in full, so "speichern" and "löschen" entries are counted apart.
int protocolCount(TestHome& t, const QString& action) {
    return Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                       {action})
        .toInt();
}

// A fresh TestHome holds 5 kinds. The tests count from there: 5 after a change or a refused entry,
// 6 after an addition, 4 after a deletion.
int kinds(TestHome& t) {
    return Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND").toInt();
}

// Looks for the colour as text in the style sheet, and the search is case-sensitive: the window
// has to write the hex digits in lower case.
bool marked(QWidget* w) {
    return w->styleSheet().contains("#ff8080");
}
} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. The column names given there must match the QFETCH names and types.
class TstDepositKinds : public QObject {
    Q_OBJECT
private slots:
    void emptyTableFirstSaveAdds_data() { TestHome::addEngineRows(); }
    void emptyTableFirstSaveAdds();
    void editKeepsIdNewAdds_data() { TestHome::addEngineRows(); }
    void editKeepsIdNewAdds();
    void amounts_data();
    void amounts();
    void rateOfAKind_data();
    void rateOfAKind();
    void deleteAsks_data() { TestHome::addEngineRows(); }
    void deleteAsks();
    void officeMenuOpensTheEditor();
};

// An empty table: the fields are open at once and the first save adds the kind, with the
// chosen rate, "DE" and its protocol entry; the register reads it.
void TstDepositKinds::emptyTableFirstSaveAdds() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Must come before the Editor is built, since the empty list is what makes the window start
    // with open fields.
    QVERIFY(Sql::execAll(t.db->main(), {"DELETE FROM TBL_PFAND"}));
    Editor e(t);
    QCOMPARE(e.list()->topLevelItemCount(), 0);
    QVERIFY(e.amount()->isEnabled());
    QVERIFY(e.name()->isEnabled());
    QVERIFY(e.tax()->isEnabled());
    QVERIFY(e.button("cmdSave")->isEnabled());
    // There is no stored kind to delete yet, although saving is already possible.
    QVERIFY(!e.button("cmdDelete")->isEnabled());
    QCOMPARE(e.tax()->count(), 5);
    QCOMPARE(e.tax()->currentIndex(), 0);

    e.amount()->setText("0,25");
    // The apostrophe would end a string literal if the name were pasted into the SQL text, so this
    // also checks that it is stored unchanged.
    e.name()->setText("Jo's Flasche");
    e.tax()->setCurrentIndex(1); // 7 %
    e.button("cmdSave")->click();
    // A successful save shows no message; if one appears, its text becomes the failure output.
    QVERIFY2(t.prompts.asked.isEmpty(), qPrintable(t.prompts.texts().join("\n")));
    QCOMPARE(e.list()->topLevelItemCount(), 1);
    QCOMPARE(e.amount()->text(), QString());
    QCOMPARE(e.name()->text(), QString());
    QSqlQuery q = Sql::exec(t.db->main(),
                            "SELECT Pf_preis, Pf_name, Pf_Tax, Pf_TaxID, Pf_land FROM TBL_PFAND");
    // One row is expected in the table, so the query needs neither a WHERE nor an ORDER BY.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.25);
    QCOMPARE(q.value(1).toString(), QString("Jo's Flasche"));
    QCOMPARE(q.value(2).toDouble(), 7.0);
    // The key is the list index plus one: entry 1 was chosen, so key 2 is stored beside its rate
    // of 7.
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toString(), QString("DE"));
    QCOMPARE(protocolCount(t, "Einstellungen - Pfand speichern"), 1);
    const QList<DepositKind> seen = DepositKinds::all(t.db->main());
    QCOMPARE(seen.size(), 1);
    // The caption joins name and price with a line break and writes the price with a decimal
    // comma.
    QCOMPARE(seen.first().caption(), QString("Jo's Flasche\n0,25"));
}

// Saving a clicked kind keeps its ID; "neu" then adds a row with the next ID.
void TstDepositKinds::editKeepsIdNewAdds() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Editor e(t);
    QCOMPARE(e.list()->topLevelItemCount(), 5);
    QVERIFY(!e.amount()->isEnabled()); // closed until a row or "neu" is chosen
    QVERIFY(!e.button("cmdSave")->isEnabled());
    QVERIFY(e.click(3));
    QCOMPARE(e.window.editedId(), qint64(3));
    QCOMPARE(e.amount()->text(), QString("0,25"));
    QCOMPARE(e.name()->text(), QString("Einweg 0,25"));
    QVERIFY(e.button("cmdDelete")->isEnabled());
    e.amount()->setText("0,3");
    e.name()->setText("Einweg neu");
    e.button("cmdSave")->click();
    // Still 5 rows: the save updated the row with ID 3 and did not insert a second one.
    QCOMPARE(kinds(t), 5);
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Pf_name FROM TBL_PFAND WHERE ID = 3").toString(),
             QString("Einweg neu"));
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Pf_preis FROM TBL_PFAND WHERE ID = 3").toDouble(),
             0.3);

    e.button("cmdNew")->click();
    // An edited ID of 0 stands for a kind that is not stored yet. The next save therefore inserts,
    // and there is nothing to delete.
    QCOMPARE(e.window.editedId(), qint64(0));
    QVERIFY(!e.button("cmdDelete")->isEnabled());
    QCOMPARE(e.amount()->text(), QString());
    e.amount()->setText("2");
    e.name()->setText("Kasten 2,00");
    e.button("cmdSave")->click();
    QCOMPARE(kinds(t), 6);
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Max(ID) FROM TBL_PFAND").toInt(), 6);
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Pf_land FROM TBL_PFAND WHERE ID = 6").toString(),
             QString("DE"));
    // The change and the addition write the same action text, so the two saves give a count of 2.
    QCOMPARE(protocolCount(t, "Einstellungen - Pfand speichern"), 2);
    // The register sees both changes the next time it builds its buttons.
    const QList<DepositKind> seen = DepositKinds::all(t.db->main());
    // The positions below rely on the kinds coming in ID order: index 2 is ID 3, and the last one
    // is the new ID 6.
    QCOMPARE(seen.size(), 6);
    QCOMPARE(seen.at(2).name, QString("Einweg neu"));
    QCOMPARE(seen.last().price, 2.0);
}

void TstDepositKinds::amounts_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("stored"); // -1: nothing stored
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("amountMarked");
    // Every engine gets the same seven cases. The engine name goes into the row name to keep the
    // names distinct in the test output.
    for (const QString& engine : TestHome::engines()) {
        const QByteArray e = engine.toLatin1();
        // With a comma present the dot only groups thousands, so "1.234,5" becomes 1234.5.
        QTest::newRow(e + " German") << engine << "1.234,5"
                                     << "Kiste" << 1234.5 << "" << false;
        // Without a comma the dot is the decimal sign: 0.15 is expected here, not 15.
        QTest::newRow(e + " dot") << engine << "0.15"
                                  << "Kiste" << 0.15 << "" << false;
        // Stored as whole cents, halves to the even cent.
        QTest::newRow(e + " third decimal") << engine << "0,125"
                                            << "Kiste" << 0.12 << "" << false;
        QTest::newRow(e + " letters") << engine << "abc"
                                      << "Kiste" << -1.0 << "keine Zahl" << true;
        QTest::newRow(e + " two commas") << engine << "1,2,3"
                                         << "Kiste" << -1.0 << "keine Zahl" << true;
        // A lone blank counts as a missing amount, not as a wrong number: the message is a
        // different one and the field is not marked.
        QTest::newRow(e + " no amount")
            << engine << " "
            << "Kiste" << -1.0 << "Setzen Sie bitte den Pfand ein!" << false;
        // A missing name brings the same message as a missing amount, and the valid amount stays
        // unmarked.
        QTest::newRow(e + " no name") << engine << "0,25"
                                      << "" << -1.0 << "Setzen Sie bitte den Pfand ein!" << false;
    }
}

// A new kind's amount: German numbers are stored with two decimals; what is no number marks
// the amount field light red with a message and stores nothing.
void TstDepositKinds::amounts() {
    QFETCH(QString, engine);
    QFETCH(QString, amount);
    QFETCH(QString, name);
    QFETCH(double, stored);
    QFETCH(QString, message);
    QFETCH(bool, amountMarked);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Editor e(t);
    // The table has rows, so the fields start closed and "neu" has to open them first.
    e.button("cmdNew")->click();
    e.amount()->setText(amount);
    e.name()->setText(name);
    e.button("cmdSave")->click();
    // Refused input must leave no trace: no sixth row, no protocol entry, only the message and,
    // for a wrong number, the mark.
    if (stored < 0) {
        QCOMPARE(kinds(t), 5);
        QVERIFY2(t.prompts.askedContaining(message), qPrintable(t.prompts.texts().join("\n")));
        QCOMPARE(protocolCount(t, "Einstellungen - Pfand speichern"), 0);
        QCOMPARE(marked(e.amount()), amountMarked);
        if (amountMarked)
            QCOMPARE(e.amount()->text(), amount); // left to be corrected
        return;
    }
    QCOMPARE(kinds(t), 6);
    // The new row is found by ID 6, the next one after the five existing kinds. QCOMPARE compares
    // doubles with a small tolerance, so binary fractions such as 0.15 do not fail.
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Pf_preis FROM TBL_PFAND WHERE ID = 6").toDouble(),
             stored);
    QVERIFY(t.prompts.asked.isEmpty());
}

void TstDepositKinds::rateOfAKind_data() {
    QTest::addColumn<QString>("engine");
    // A QVariant column can also carry "no rate at all", which a double column could not.
    QTest::addColumn<QVariant>("storedRate");
    QTest::addColumn<int>("selected");
    for (const QString& engine : TestHome::engines()) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " 7") << engine << QVariant(7.0) << 1;
        QTest::newRow(e + " 10,7") << engine << QVariant(10.7) << 2;
        QTest::newRow(e + " 0") << engine << QVariant(0.0) << 4;
        // A rate no longer among keys 1 to 5 (and none at all) selects the first entry.
        QTest::newRow(e + " 16 gone") << engine << QVariant(16.0) << 0;
        QTest::newRow(e + " none") << engine << QVariant() << 0;
    }
}

void TstDepositKinds::rateOfAKind() {
    QFETCH(QString, engine);
    QFETCH(QVariant, storedRate);
    QFETCH(int, selected);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    bool ok = false;
    // An invalid variant is replaced by a null of type double, so the row without a rate stores
    // NULL. This has to happen before the window reads the table.
    Sql::exec(t.db->main(), "UPDATE TBL_PFAND SET Pf_Tax = ? WHERE ID = 2",
              {storedRate.isValid() ? storedRate : QVariant(QMetaType(QMetaType::Double))}, &ok);
    QVERIFY(ok);
    Editor e(t);
    // No data row expects index 3. Starting from it proves that the click set the selection, even
    // where the first entry is expected.
    e.tax()->setCurrentIndex(3);
    QVERIFY(e.click(2));
    QCOMPARE(e.tax()->currentIndex(), selected);
    QCOMPARE(e.tax()->currentData().toInt(), selected + 1); // the key as item data
}

// "löschen" asks; Cancel keeps the kind, OK removes it and writes the protocol entry.
void TstDepositKinds::deleteAsks() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Editor e(t);
    QVERIFY(e.click(2));
    // The answer has to be queued before the click, because the click returns only after the
    // question has been asked and answered.
    t.prompts.answers.enqueue(2); // Abbrechen
    e.button("cmdDelete")->click();
    QCOMPARE(kinds(t), 5);
    QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich entfernen?"));
    QCOMPARE(t.prompts.asked.last().title, QString("Datensatz entfernen..."));

    // After Cancel the kind is still open for editing, so the second click needs no new choice of
    // row. Answer 1 confirms.
    t.prompts.answers.enqueue(1);
    e.button("cmdDelete")->click();
    QCOMPARE(kinds(t), 4);
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND WHERE ID = 2").toInt(), 0);
    QCOMPARE(e.list()->topLevelItemCount(), 4);
    QCOMPARE(e.window.editedId(), qint64(0));
    QVERIFY(!e.button("cmdDelete")->isEnabled());
    // Two clicks but one entry: the cancelled deletion is not logged.
    QCOMPARE(protocolCount(t, "Einstellungen - Pfand löschen"), 1);
    DepositKind k;
    QVERIFY(!DepositKinds::find(t.db->main(), 2, &k)); // its register button does nothing now
}

// "&Einstellungen" -> "&Pfand und Leergut" opens the editor as child 46 with its status texts.
void TstDepositKinds::officeMenuOpensTheEditor() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // The session is set up before the OfficeWindow is built from it.
    t.session.operatorId = "1";
    t.session.reconnect = 0;
    OfficeWindow w(t.session, false);
    QAction* entry = w.findChild<QAction*>("mnuPfand");
    // The null check comes first, so a missing menu entry fails the test instead of crashing it.
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QCOMPARE(w.currentChildCode(), 46);
    QCOMPARE(w.currentChild()->objectName(), QString("of_frmSettPfand"));
    QCOMPARE(w.findChild<QLabel*>("StatusBar1Panel2")->text(), QString(" Pfand / Leergut"));
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included after the
// class because a Q_OBJECT class declared in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(TstDepositKinds)
#include "tst_depositkinds.moc"
