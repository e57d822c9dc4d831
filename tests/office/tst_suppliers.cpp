/*
 * Exercises the supplier list from storage through file export and import to the two windows that
 * drive them. Tests that need stored data build a TestHome, whose session, database and recorded
 * prompts are what the stores and windows work on. Results are then read back from another side:
 * through a new SupplierStore, by plain SQL, from the exported bytes, or from the widgets. A
 * prompt's answer is queued before the window call that asks for it, because the question comes up
 * inside that call. Some tests run once per database engine, while the file reader is driven by a
 * table of fixtures.
 */
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/Cp1252.h"
#include "office/SupplierFile.h"
#include "office/SupplierImport.h"
#include "office/windows/SupplierImportWindow.h"
#include "office/windows/SuppliersWindow.h"
#include "receipts/SupplierStore.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {
// Reads the source folder from the environment, so the test can start in any working directory. If
// the variable is unset, the path begins at "/tests" and the fixtures are not found.
QString fixture(const char* name) {
    return qEnvironmentVariable("LEERGUT_SOURCE_DIR") + QStringLiteral("/tests/office/fixtures/") +
           QString::fromLatin1(name);
}

// Fills just the three fields that SuppliersWindow demands before it saves; a field not set here
// stays null unless the test sets it.
Supplier supplier(const QString& firma, const QString& kunde, const QString& steuer) {
    Supplier s;
    s.set(Supplier::Firma, firma);
    s.set(Supplier::KundenNr, kunde);
    s.set(Supplier::Steuernummer, steuer);
    return s;
}

// Count(*) cannot yield -1, so that value stays distinct from the 0 of an empty table.
int count(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {}) {
    return Sql::scalar(db, sql, args, -1).toInt();
}

// Looks for the colour's "#rrggbb" name in the style sheet text. It therefore depends on the mark
// being written as a style sheet with the colour in that spelling; a mark made through the palette
// would go unseen.
bool marked(QLineEdit* e) {
    return e->styleSheet().contains(SuppliersWindow::missingColour().name());
}

// Names of the imported suppliers' companies, as stored.
QStringList firms(TestHome& t) {
    // Goes through active(), so a supplier that was deactivated is left out.
    QStringList out;
    for (const Supplier& s : SupplierStore(t.session).active())
        out << s.text(Supplier::Firma);
    return out;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot named like another with "_data" added supplies its rows, and the test then runs once per
// row; the names must match exactly or the rows are not used.
class TstSuppliers : public QObject {
    Q_OBJECT
private slots:
    void storeKeepsTextsAsTyped_data() { TestHome::addEngineRows(); }
    void storeKeepsTextsAsTyped();
    void deleteKeepsReturnsAndAgency_data() { TestHome::addEngineRows(); }
    void deleteKeepsReturnsAndAgency();
    void rowClickFillsNonNullFields();
    void mandatoryFieldsInOrder();
    void listSortsByColumn();
    void exportBytes();
    void exportReportsWriteFailure();
    void importOffersBothKindsOfListFirst();
    void importFiles_data();
    void importFiles();
    void importWindowStoresCheckedRows_data() { TestHome::addEngineRows(); }
    void importWindowStoresCheckedRows();
};

void TstSuppliers::storeKeepsTextsAsTyped() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Register and Z number must be in the session before add(), since they are expected in the
    // agency row as Z_KASSE_ID and Z_NR.
    t.session.registerId = QStringLiteral("3");
    t.session.zNumber = 12;
    SupplierStore store(t.session);
    // Single quote, double quotes, semicolon and umlauts in one name: text pasted into an SQL
    // statement unescaped would break at the apostrophe.
    Supplier s = supplier(QStringLiteral("Jo's \"Getränke\"; Süd"), QStringLiteral("K'1"),
                          QStringLiteral("12/345"));
    s.set(Supplier::Strasse, QStringLiteral("Fußweg 1"));
    s.set(Supplier::Email, QStringLiteral("a@b.example"));
    const qint64 id = store.add(s);
    QVERIFY(id > 0);
    std::optional<Supplier> back = store.find(id);
    QVERIFY(back);
    QCOMPARE(back->text(Supplier::Firma), s.text(Supplier::Firma));
    // A field that was never set has to come back as null, not as an empty text; the windows and
    // the import tell the two apart.
    QVERIFY(back->isNull(Supplier::Telefon));
    QCOMPARE(back->text(Supplier::Email), QStringLiteral("a@b.example"));
    const QSqlDatabase db = t.db->main();
    // Adding a supplier also writes a row to Stamm_Agenturen under the same id. Plain SQL checks
    // it, because find() alone would not show whether both records agree.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT Z_KASSE_ID, Z_NR, AGENTUR_NAME,"
                                           " AGENTUR_STRASSE, AGENTUR_STNR FROM"
                                           " Stamm_Agenturen WHERE AGENTUR_ID = ?"),
                            {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("3"));
    QCOMPARE(q.value(1).toInt(), 12);
    QCOMPARE(q.value(2).toString(), s.text(Supplier::Firma));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Fußweg 1"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("12/345"));
    // Closes the result set before the update below touches the same table, so no open read is
    // left on it.
    q.finish();

    back->set(Supplier::Firma, QStringLiteral("O'Neill & Söhne"));
    back->set(Supplier::Usid, QStringLiteral("DE1"));
    QVERIFY(store.update(*back));
    QCOMPARE(store.find(id)->text(Supplier::Firma), QStringLiteral("O'Neill & Söhne"));
    QCOMPARE(Sql::scalar(db,
                         QStringLiteral("SELECT AGENTUR_NAME FROM Stamm_Agenturen WHERE"
                                        " AGENTUR_ID = ?"),
                         {id})
                 .toString(),
             QStringLiteral("O'Neill & Söhne"));
    // Still one row after add and update: the update changed the agency in place instead of adding
    // a second.
    QCOMPARE(count(db, QStringLiteral("SELECT Count(*) FROM Stamm_Agenturen")), 1);
    QVERIFY(t.prompts.asked.isEmpty());
}

void TstSuppliers::deleteKeepsReturnsAndAgency() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SupplierStore store(t.session);
    const qint64 id =
        store.add(supplier(QStringLiteral("Weg"), QStringLiteral("1"), QStringLiteral("2")));
    const QSqlDatabase db = t.db->main();
    // A return that refers to the supplier by Lg_lieferant_id, so there is something that a real
    // deletion would orphan or take along.
    QVERIFY(Sql::insertRow(
        db, QStringLiteral("tbl_leergut"),
        {{QStringLiteral("Pf_ID"), 1},
         {QStringLiteral("Lg_menge"), -4},
         {QStringLiteral("Lg_abgabe"), 1},
         {QStringLiteral("Lg_lieferant_id"), id},
         {QStringLiteral("Lg_abgabe_datum"), QStringLiteral("2024-03-05 10:00:00")}}));
    QVERIFY(store.deactivate(id));
    QVERIFY(store.active().isEmpty());
    QVERIFY(store.find(id)); // still there, inactive
    QCOMPARE(count(db, QStringLiteral("SELECT Count(*) FROM Stamm_Agenturen WHERE AGENTUR_ID = ?"),
                   {id}),
             1);
    QCOMPARE(count(db, QStringLiteral("SELECT Count(*) FROM tbl_leergut WHERE Lg_lieferant_id = ?"),
                   {id}),
             1);
    // No supplier has this id, and deactivate() must report that with false instead of claiming
    // success.
    QCOMPARE(store.deactivate(id + 100), false);
}

// Telephone NULL, e-mail set: the click fills the e-mail and leaves the telephone empty; the
// fields of the supplier clicked before do not stay behind.
void TstSuppliers::rowClickFillsNonNullFields() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SupplierStore store(t.session);
    Supplier full = supplier(QStringLiteral("Voll"), QStringLiteral("1"), QStringLiteral("2"));
    full.set(Supplier::Telefon, QStringLiteral("040 1"));
    store.add(full);
    Supplier mail = supplier(QStringLiteral("Mail"), QStringLiteral("3"), QStringLiteral("4"));
    mail.set(Supplier::Email, QStringLiteral("m@x.example"));
    const qint64 mailId = store.add(mail);
    QStringList status;
    // The callback runs as early as the constructor, since status is compared right after it. The
    // variable is declared before the window because the lambda keeps a reference to it.
    SuppliersWindow w(t.session, [&](const QString& a, const QString& b) { status = {a, b}; }, {});
    QCOMPARE(status, QStringList({" Lieferanten", " Lieferanten 2 "}));
    // "Voll" was added first and stands in row 0 although "Mail" comes first in the alphabet: the
    // unsorted list follows the order of entry.
    w.clickRow(0);
    QCOMPARE(w.field(Supplier::Telefon)->text(), QStringLiteral("040 1"));
    w.clickRow(1);
    QCOMPARE(w.hiddenId(), QString::number(mailId));
    QCOMPARE(w.field(Supplier::Email)->text(), QStringLiteral("m@x.example"));
    QCOMPARE(w.field(Supplier::Telefon)->text(), QString());
    QCOMPARE(w.field(Supplier::Firma)->text(), QStringLiteral("Mail"));
}

// The open dialog of "importieren" shows .csv and .xls lists at once, so a shop's Excel list
// is there without changing the file type.
void TstSuppliers::importOffersBothKindsOfListFirst() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SuppliersWindow w(t.session, {}, {});
    w.importList();
    QCOMPARE(t.prompts.fileFilters.size(), 1);
    // The first filter is the one a Qt file dialog starts with, hence the test on the beginning of
    // the text and not on mere presence.
    QVERIFY2(t.prompts.fileFilters.first().startsWith("Lieferantenlisten (*.csv *.xls)"),
             qPrintable(t.prompts.fileFilters.first()));
}

void TstSuppliers::mandatoryFieldsInOrder() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QStringList status;
    SuppliersWindow w(t.session, [&](const QString& a, const QString& b) { status = {a, b}; }, {});
    // Shown and active, as a person sees it: the save moves the focus into the field it marks,
    // and "Firma*" stays light red all the same.
    w.show();
    // hasFocus() is true only in the active window, so without activation and the wait the focus
    // checks below would fail whatever save() does.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(status.value(1), QStringLiteral(" keine Lieferanten "));
    // The order is part of the test: it is the order in which save() must complain. With all three
    // empty it stops at Firma, with Firma filled at KundenNr, and with both filled at
    // Steuernummer.
    const QList<QPair<Supplier::Field, QString>> steps = {
        {Supplier::Firma, QStringLiteral("Neu's GmbH")},
        {Supplier::KundenNr, QStringLiteral("K7")},
        {Supplier::Steuernummer, QStringLiteral("99/1")},
    };
    for (const auto& step : steps) {
        w.save();
        QVERIFY(w.field(step.first)->hasFocus());
        QVERIFY(marked(w.field(step.first)));
        for (Supplier::Field other : {Supplier::Firma, Supplier::KundenNr, Supplier::Steuernummer})
            if (other != step.first)
                QVERIFY(!marked(w.field(other)));
        // A refused save must leave the database untouched, so this is checked in each pass before
        // the field is filled.
        QVERIFY(SupplierStore(t.session).active().isEmpty());
        w.field(step.first)->setText(step.second);
        // The invalid QColor takes the mark off again. The next pass expects this field to be
        // unmarked while another one is at fault.
        TouchStyle::markField(w.field(step.first), QColor());
    }
    w.save();
    const QList<Supplier> stored = SupplierStore(t.session).active();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().text(Supplier::Firma), QStringLiteral("Neu's GmbH"));
    QCOMPARE(w.field(Supplier::Firma)->text(), QString()); // emptied after the save
    QCOMPARE(status.value(1), QStringLiteral(" Lieferanten 1 "));
    // A change of the clicked supplier, not a second one.
    w.clickRow(0);
    // The click before this put the supplier's id into the window, and that id makes save() an
    // update. The list must therefore still hold one entry afterwards.
    w.field(Supplier::Kontaktperson)->setText(QStringLiteral("Frau Ärger"));
    w.save();
    QCOMPARE(SupplierStore(t.session).active().size(), 1);
    QCOMPARE(SupplierStore(t.session).active().first().text(Supplier::Kontaktperson),
             QStringLiteral("Frau Ärger"));
    // "löschen" asks; Cancel keeps the supplier, OK makes it inactive.
    w.clickRow(0);
    // The answer is the number of the button: 2 is Cancel here and 1 further down is OK.
    t.prompts.answers.enqueue(2);
    w.remove();
    QCOMPARE(SupplierStore(t.session).active().size(), 1);
    w.clickRow(0);
    t.prompts.answers.enqueue(1);
    w.remove();
    QVERIFY(SupplierStore(t.session).active().isEmpty());
    QVERIFY(
        t.prompts.askedContaining(QStringLiteral("Wollen Sie wirklich den Lieferanten löschen?")));
}

void TstSuppliers::listSortsByColumn() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SupplierStore store(t.session);
    // Eleven rows, so that numbers of one and two digits meet: as text "10" would sort before "2".
    // The names run against the numbers, with i = 1 giving "Firma 11" and i = 11 giving "Firma 1".
    for (int i = 1; i <= 11; ++i)
        store.add(supplier(QStringLiteral("Firma %1").arg(12 - i), QString::number(i),
                           QStringLiteral("x")));
    SuppliersWindow w(t.session, {}, {});
    auto* model =
        qobject_cast<QStandardItemModel*>(w.findChild<QTreeView*>("LvLieferantenList")->model());
    QVERIFY(model);
    // The same column clicked again turns the direction round: 11 to 1 after the first click, 1 to
    // 11 after the second.
    w.sortByColumn(0); // first click: descending, as numbers
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("11"));
    QCOMPARE(model->item(10, 0)->text(), QStringLiteral("1"));
    w.sortByColumn(0);
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(model->item(1, 0)->text(), QStringLiteral("2")); // not "10"
    w.sortByColumn(1);                                        // text, descending
    QCOMPARE(model->item(0, 1)->text(), QStringLiteral("Firma 11"));
    // A click after sorting still finds its supplier.
    w.clickRow(0);
    QCOMPARE(w.field(Supplier::Firma)->text(), QStringLiteral("Firma 11"));
}

void TstSuppliers::exportBytes() {
    // Each special case sits in one field: a separator in the name, quotes in the contact person,
    // and a line break in the street.
    Supplier a =
        supplier(QStringLiteral("Müller; Söhne"), QStringLiteral("K1"), QStringLiteral("x"));
    a.set(Supplier::Kontaktperson, QStringLiteral("Jo \"der\" Wirt"));
    a.set(Supplier::Strasse, QStringLiteral("Hof 1\r\nHinterhaus"));
    a.set(Supplier::Ort, QStringLiteral("Köln"));
    const Supplier b = supplier(QStringLiteral("B"), QStringLiteral("K2"), QStringLiteral("y"));
    // Eleven columns, each closed by a semicolon, the last one too. Quotes go only around fields
    // that need them, and inner quotes are doubled. A null field leaves nothing between its
    // semicolons, so "B" is followed by ten of them before K2. The tax number is not exported,
    // which is why "x" and "y" do not appear.
    const QByteArray expected = Cp1252::encode(QStringLiteral(
        "Firma;Kontaktperson;Telefon;Strasse;PLZ;Ort;Land;Fax;E-Mail;USTID;Kundennummer;\r\n"
        "\"Müller; Söhne\";\"Jo \"\"der\"\" Wirt\";;\"Hof 1\r\nHinterhaus\";;Köln;;;;;K1;\r\n"
        "B;;;;;;;;;;K2;\r\n"));
    QCOMPARE(SupplierFile::exportBytes({a, b}), expected);

    // Through the window: the save dialog's file, then the message.
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SupplierStore(t.session).add(a);
    SupplierStore(t.session).add(b);
    SuppliersWindow w(t.session, {}, {});
    // The name is given without an ending, and the export has to add ".csv" itself. The folder is
    // created first because a missing one makes the export fail.
    const QString path = t.path(QStringLiteral("export/Lieferanten"));
    QDir().mkpath(t.path(QStringLiteral("export")));
    t.prompts.fileAnswers.enqueue(path);
    w.exportList();
    QCOMPARE(TestFiles::bytes(path + QStringLiteral(".csv")), expected);
    QVERIFY(t.prompts.askedContaining(QStringLiteral("Ihre Daten wurden erfolgreich in '") + path +
                                      QStringLiteral(".csv' exportiert.")));
    // Re-read by the import, the texts come back as written.
    SupplierFile::Table table;
    QString error;
    QVERIFY(SupplierFile::read(path + QStringLiteral(".csv"), &table, &error));
    // Heading plus two suppliers. The line break inside the quoted street must not start a record
    // of its own, which would give four.
    QCOMPARE(table.records.size(), 3);
    QCOMPARE(table.records.at(1).at(0), QStringLiteral("Müller; Söhne"));
    QCOMPARE(table.records.at(1).at(3), QStringLiteral("Hof 1\r\nHinterhaus"));
}

void TstSuppliers::exportReportsWriteFailure() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SupplierStore(t.session).add(
        supplier(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2")));
    SuppliersWindow w(t.session, {}, {});
    // The folders in this path are never created, so the file cannot be opened for writing.
    t.prompts.fileAnswers.enqueue(t.path(QStringLiteral("gibt/es/nicht/Lieferanten.csv")));
    w.exportList();
    QVERIFY(t.prompts.askedContaining(QStringLiteral("konnte nicht geschrieben werden")));
    // The failure message alone is not enough; the success message must not follow it.
    QVERIFY(!t.prompts.askedContaining(QStringLiteral("erfolgreich")));
}

void TstSuppliers::importFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("firms"); // of the suppliers "zuordnen" gives
    QTest::addColumn<QStringList>("postcodes");
    // The same two suppliers are expected from several fixtures, so encoding, final line break and
    // workbook format must make no difference to the result.
    const QStringList two = {QStringLiteral("Getränke Nord GmbH"), QStringLiteral("Brauerei Süd")};
    const QStringList codes = {QStringLiteral("20457"), QStringLiteral("80331")};
    QTest::newRow("heading and final line break")
        << "header_final_break.csv" << true << 12 << two << codes;
    QTest::newRow("no final line break") << "no_final_break.csv" << true << 12 << two << codes;
    // Three columns lead importFiles into its other branch, where the postcodes are not compared.
    QTest::newRow("quoted fields with ; and line breaks")
        << "quoted.csv" << true << 3 << QStringList({"Jo's \"Leergut\" Handel", "Zweite;Firma"})
        << QStringList({"", ""});
    QTest::newRow("Windows-1252 umlauts") << "cp1252.csv" << true << 12 << two << codes;
    QTest::newRow("UTF-8 with byte-order mark") << "utf8_bom.csv" << true << 12 << two << codes;
    QTest::newRow("Excel workbook") << "suppliers.xls" << true << 12 << two << codes;
    // An unreadable file must give no columns and no records, so its row expects 0 and empty
    // lists.
    QTest::newRow("binary file") << "binary.csv" << false << 0 << QStringList() << QStringList();
    QTest::newRow("empty file") << "empty.csv" << false << 0 << QStringList() << QStringList();
}

void TstSuppliers::importFiles() {
    QFETCH(QString, file);
    QFETCH(bool, readable);
    QFETCH(int, columns);
    // QFETCH declares a local variable of this name, which hides the helper firms() for the rest
    // of the function.
    QFETCH(QStringList, firms);
    QFETCH(QStringList, postcodes);
    SupplierFile::Table table;
    QString error;
    QCOMPARE(SupplierFile::read(fixture(qPrintable(file)), &table, &error), readable);
    // Compared before the branch on readable, so a failed read is also held to leave the table
    // without columns.
    QCOMPARE(table.columnCount(), columns);
    if (!readable) {
        QVERIFY(!error.isEmpty());
        QVERIFY(table.records.isEmpty());
        return;
    }
    SupplierImport import(table);
    // The heading is skipped by default: three records in the file give two suppliers.
    const QList<Supplier> rows = import.assigned();
    QStringList gotFirms, gotCodes;
    for (const Supplier& s : rows) {
        gotFirms << s.text(Supplier::Firma);
        gotCodes << s.text(Supplier::Plz);
    }
    QCOMPARE(gotFirms, firms);
    // The column count tells the fixtures apart: twelve for the common supplier list, three for
    // the quoted one.
    if (columns == 12) {
        QCOMPARE(gotCodes, postcodes);
        QCOMPARE(rows.at(0).text(Supplier::Strasse), QStringLiteral("Hafenstraße 1"));
        QCOMPARE(rows.at(0).text(Supplier::Steuernummer), QStringLiteral("22/123/45678"));
        QVERIFY(rows.at(1).isNull(Supplier::Telefon)); // empty cells are not stored
    } else {
        QCOMPARE(rows.at(0).text(Supplier::Kontaktperson), QStringLiteral("Meier; Müller"));
        // Columns go to fields by position, not by content. The third one lands in Telefon even
        // though its text reads like an address.
        QCOMPARE(rows.at(0).text(Supplier::Telefon), QStringLiteral("Hof 2\r\nHinterhaus"));
        QVERIFY(rows.at(0).isNull(Supplier::Strasse)); // chooser 4 has no column 4
    }
    // With the first line taken as data, the heading becomes a row too.
    import.setSkipsHeading(false);
    // The assignment is worked out anew after the switch, so two suppliers become three, the first
    // made from the heading's own texts.
    QCOMPARE(import.assigned().size(), rows.size() + 1);
}

void TstSuppliers::importWindowStoresCheckedRows() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    int backs = 0;
    QStringList status;
    // Both callbacks refer to locals, so backs and status are declared first and outlive the
    // window.
    SupplierImportWindow w(
        t.session, fixture("no_final_break.csv"),
        [&](const QString& a, const QString& b) {
            status = {a, b};
        },
        [&] { ++backs; });
    QCOMPARE(status, QStringList({" Lieferanten", " Import"}));
    // The preview shows the file as read, with its heading, hence three rows; after assign() the
    // heading is gone and two remain.
    QCOMPARE(w.preview()->topLevelItemCount(), 3);
    QCOMPARE(w.preview()->columnCount(), 12);
    w.assign();
    QCOMPARE(w.assignment()->topLevelItemCount(), 2);
    // Nothing checked: nothing stored.
    QCOMPARE(w.importChecked(), 0);
    // Item 1 is the second supplier, as the heading takes no row in this list.
    w.assignment()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(w.importChecked(), 1);
    // Two runs of importChecked() so far but one call back: the run with nothing checked is not
    // meant to leave the window.
    QCOMPARE(backs, 1);
    QCOMPARE(firms(t), QStringList({"Brauerei Süd"}));
    const QSqlDatabase db = t.db->main();
    QCOMPARE(count(db,
                   QStringLiteral("SELECT Count(*) FROM Stamm_Agenturen WHERE AGENTUR_NAME = ?"),
                   {QStringLiteral("Brauerei Süd")}),
             1);
    // "alle Artikel auswählen" takes every row.
    w.findChild<QCheckBox*>("chbAlle")->setChecked(true);
    // Both rows are stored, including the company imported a moment ago. One from before plus two
    // makes three, so the import does not merge suppliers of the same name.
    QCOMPARE(w.importChecked(), 2);
    QCOMPARE(firms(t).size(), 3);
}

// Supplies main() with a QApplication, which the widgets need. The .moc is included afterwards
// because a Q_OBJECT class defined in a .cpp needs its meta-object code in the same unit, after
// the class.
QTEST_MAIN(TstSuppliers)
#include "tst_suppliers.moc"
