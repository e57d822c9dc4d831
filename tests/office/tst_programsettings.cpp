// The program and function settings of the back office: the look of the register, the
// company data with its header files, sender block, company rows and location row, and the
// three operating switches. Logic first, then the windows offscreen.
#include "RecordingKeyboard.h"
#include "TestHome.h"
#include "foundation/Cp1252.h"
#include "foundation/Sql.h"
#include "office/FunctionSettings.h"
#include "office/ProgramSettings.h"
#include "office/windows/FunctionSettingsWindow.h"
#include "office/windows/OfficeWindow.h"
#include "office/windows/ProgramSettingsWindow.h"
#include "signon/SignOn.h"
#include "ui/windows/SettingsPage.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using F = ProgramSettings::Field;
// The setting names under which TBL_CONFIG holds the company data. Inhaber, Telefon, Fax and Email
// have no row in this list, so the tests look for those only in config.ini and the header files.
const QStringList kCompanyRows = {"F_NAME", "F_STRASSE", "F_PLZ",  "F_ORT",
                                  "F_LAND", "F_STNR",    "F_USTID"};

// A shop's database that carries the company rows already.
void addCompanyRows(TestHome& t) {
    // The value "alt" is a marker: a row that still reads "alt" after a save was not written.
    // QVERIFY inside a helper returns from the helper alone, so a failure here is recorded but the
    // calling test runs on.
    for (const QString& s : kCompanyRows)
        QVERIFY(Sql::insertRow(t.db->main(), "TBL_CONFIG", {{"Setting", s}, {"Value", "alt"}}));
}

// Fetches a single value and so cannot show that a setting exists twice; twoSavesOneLocationRow
// counts the rows for that.
QString companyRow(TestHome& t, const QString& setting) {
    return Sql::scalar(t.db->main(), "SELECT Value FROM TBL_CONFIG WHERE Setting = ?", {setting})
        .toString();
}

// A snapshot of Stamm_Orte: the number of rows and the columns of one of them. With an empty table
// the fields keep their defaults, so rows tells a missing row from a row with empty columns.
struct Location {
    int rows = 0;
    QString kasse, erstellung, name, strasse, plz, ort, land, ustid;
    int z = 0;
};
Location location(TestHome& t) {
    Location l;
    // Counted separately because only one row is read below. The other fields describe the whole
    // table only when this is 1.
    l.rows = Sql::scalar(t.db->main(), "SELECT Count(*) FROM Stamm_Orte").toInt();
    // The order of the columns here fixes the indexes used below: Z_NR is third and so is read as
    // value(2). A column added in the middle shifts the ones after it.
    QSqlQuery q =
        Sql::exec(t.db->main(), "SELECT Z_KASSE_ID, Z_ERSTELLUNG, Z_NR, LOC_NAME, LOC_STRASSE, "
                                "LOC_PLZ, LOC_ORT, LOC_LAND, LOC_USTID FROM Stamm_Orte");
    // There is no ORDER BY, so with several rows it is left open which one is read.
    if (q.next()) {
        l.kasse = q.value(0).toString();
        l.erstellung = q.value(1).toString();
        l.z = q.value(2).toInt();
        l.name = q.value(3).toString();
        l.strasse = q.value(4).toString();
        l.plz = q.value(5).toString();
        l.ort = q.value(6).toString();
        l.land = q.value(7).toString();
        l.ustid = q.value(8).toString();
    }
    return l;
}

// A complete company: every mandatory field filled.
void fillCompany(ProgramSettings::Company& c) {
    // The values of the header lines are kept to one character so that an expected header stays
    // readable: "A", "B" and "1 C". Only values are set here; which lines are printed depends on
    // the flags that applyCheckData or load() puts into the company.
    c[F::Firma] = "A";
    c[F::Inhaber] = "Inge Inhaber";
    c[F::Strasse] = "B";
    c[F::Plz] = "1";
    c[F::Ort] = "C";
    c[F::Land] = "DEU";
    c[F::Telefon] = "0711 123";
    c[F::Fax] = "0711 124";
    c[F::Email] = "a@b.de";
    c[F::Steuernr] = "111/222/33333";
    c[F::UstId] = "DE444444444";
}

// A file that cannot be opened yields the text "<missing>" and not an empty array, so a comparison
// can tell an absent header from an empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The header files that one company save fills with the same bytes. The paths are relative and go
// through TestHome::path before use.
const QStringList kHeaderFiles = {"data/bon_header.ini", "data/bbeleg_header.ini",
                                  "data/allbeleg_header.ini"};
} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot with the
// suffix _data first to get the rows for its test. Except for headerText, which needs no database
// or settings, each test builds a TestHome of its own as a local object.
class TstProgramSettings : public QObject {
    Q_OBJECT

private slots:
    void headerText_data();
    void headerText();
    // The rows supply the "engine" column that companySave fetches and hands to TestHome, so the
    // same save is checked once for each row. The two other tests with engine rows work the same
    // way.
    void companySave_data() { TestHome::addEngineRows(); }
    void companySave();
    void headerFileBytes();
    void uncheckedLineKeepsSenderKey();
    void twoSavesOneLocationRow_data() { TestHome::addEngineRows(); }
    void twoSavesOneLocationRow();
    void mandatoryFields_data();
    void mandatoryFields();
    void readOnlyHeaderFile();
    void databaseFailureRollsBack_data() { TestHome::addEngineRows(); }
    void databaseFailureRollsBack();
    void refusedValueWritesNothing();
    void lookSave_data();
    void lookSave();
    void colourButtons();
    void programWindow();
    void tabsOpenThroughTheirAccessibleAction();
    void keyboardTarget();
    void functionSwitches_data();
    void functionSwitches();
    void functionWindow();
    void officeMenuOpensBoth();
};

void TstProgramSettings::headerText_data() {
    // Ten flags separated by "|" stand for eleven fields, because PLZ and Ort share the fourth
    // flag and one line. The sixth flag is Telefon and the tenth is UstId.
    QTest::addColumn<QString>("checkData");
    QTest::addColumn<QString>("expected");
    // The second flag is 0, and Inhaber leaves no gap: "B" follows "A" directly.
    QTest::newRow("default CheckData") << "1|0|1|1|0|0|0|0|0|0"
                                       << "A\r\nB\r\n1 C";
    // The first line behaves differently from the others. With Firma unchecked its place stays as
    // an empty line, so the text begins with a line break before "Inge Inhaber".
    QTest::newRow("only Inhaber") << "0|1|0|0|0|0|0|0|0|0"
                                  << "\r\nInge Inhaber";
    // With no line checked there is no line break either: a break comes with a further line, not
    // with the empty first one.
    QTest::newRow("nothing") << "0|0|0|0|0|0|0|0|0|0"
                             << "";
    // Steuernr is printed before UstId, although the fields run the other way round, as the list
    // of boxes in mandatoryFields shows. Header order must therefore not be taken from the field
    // index.
    QTest::newRow("all, tax lines last")
        << "1|1|1|1|1|1|1|1|1|1"
        << "A\r\nInge Inhaber\r\nB\r\n1 C\r\nDEU\r\n0711 123\r\n0711 124\r\na@b.de\r\n"
           "111/222/33333\r\nDE444444444";
    // A shortened value counts the missing flags as unchecked.
    QTest::newRow("short CheckData") << "1|1"
                                     << "A\r\nInge Inhaber";
}

void TstProgramSettings::headerText() {
    QFETCH(QString, checkData);
    QFETCH(QString, expected);
    ProgramSettings::Company c;
    fillCompany(c);
    // The flags must be in place before headerText is called, since it chooses the lines by them.
    // Both functions are static and need no session.
    ProgramSettings::applyCheckData(checkData, c);
    QCOMPARE(ProgramSettings::headerText(c), expected);
}

// "Jo's Markt" and apostrophes in the other fields: config.ini, header files and the sender
// block keep them as typed; the company rows and the location row take the name and street
// without apostrophe, the other values as typed, and nothing breaks.
void TstProgramSettings::companySave() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addCompanyRows(t);
    // This number has to arrive in Z_KASSE_ID of the location row, which is checked below.
    t.session.registerId = "3";
    ProgramSettings s(t.session);
    // Loaded before the fields are filled, so that the test's values are the last ones set before
    // the save.
    s.load();
    fillCompany(s.company());
    s.company()[F::Firma] = "Jo's Markt";
    s.company()[F::Strasse] = "Am Kai's 5";
    s.company()[F::Ort] = "Sankt Peter's Ort";
    s.company()[F::UstId] = "DE'1";
    // Flags one, three, four and ten are set: Firma, Strasse, PLZ with Ort, and UstId. Three of
    // these lines contain an apostrophe from the name, street or town, and the last one from the
    // tax number.
    ProgramSettings::applyCheckData("1|0|1|1|0|0|0|0|0|1", s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::successText());

    // The FIRMA section holds the values and the flags as they were entered, while ORDER receives
    // only the fields whose flag is set.
    QCOMPARE(t.settings->readConfigValue("FIRMA", "Firma"), QString("Jo's Markt"));
    QCOMPARE(t.settings->readConfigValue("FIRMA", "CheckData"), QString("1|0|1|1|0|0|0|0|0|1"));
    QCOMPARE(t.settings->readConfigValue("ORDER", "Firma"), QString("Jo's Markt"));
    QCOMPARE(t.settings->readConfigValue("ORDER", "Ort"), QString("Sankt Peter's Ort"));
    QCOMPARE(t.settings->readConfigValue("ORDER", "UstId"), QString("DE'1"));
    QCOMPARE(t.settings->readConfigValue("ORDER", "Inhaber"), QString()); // unchecked
    // PLZ and Ort are joined by one space, and the file ends after the last character of UstId
    // without a line break.
    QCOMPARE(fileBytes(t.path("data/bon_header.ini")),
             QByteArray("Jo's Markt\r\nAm Kai's 5\r\n1 Sankt Peter's Ort\r\nDE'1"));

    // The apostrophe is dropped, not doubled or replaced: "Jo's Markt" becomes "Jos Markt". F_ORT
    // and F_USTID below keep theirs.
    QCOMPARE(companyRow(t, "F_NAME"), QString("Jos Markt"));
    QCOMPARE(companyRow(t, "F_STRASSE"), QString("Am Kais 5"));
    QCOMPARE(companyRow(t, "F_PLZ"), QString("1"));
    QCOMPARE(companyRow(t, "F_ORT"), QString("Sankt Peter's Ort"));
    // The flag for Land is 0 in this save, yet the row is written. The flags steer the header and
    // the sender block, not the company rows.
    QCOMPARE(companyRow(t, "F_LAND"), QString("DEU"));
    QCOMPARE(companyRow(t, "F_STNR"), QString("111/222/33333"));
    QCOMPARE(companyRow(t, "F_USTID"), QString("DE'1"));
    const Location l = location(t);
    QCOMPARE(l.rows, 1);
    QCOMPARE(l.kasse, QString("3"));
    // toString gives an empty string for NULL as well as for empty text, so this accepts either in
    // Z_ERSTELLUNG.
    QCOMPARE(l.erstellung, QString());
    QCOMPARE(l.name, QString("Jos Markt"));
    QCOMPARE(l.strasse, QString("Am Kais 5"));
    QCOMPARE(l.ort, QString("Sankt Peter's Ort"));
    QCOMPARE(l.land, QString("DEU"));
    QCOMPARE(l.ustid, QString("DE'1"));
    // Sorted by descending ID so that the newest protocol entry comes first and earlier entries do
    // not matter.
    const QString protocol =
        Sql::scalar(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID DESC")
            .toString();
    QCOMPARE(protocol, QString("Einstellungen - Firmendaten speichern"));
}

// Windows-1252, CR LF between lines, no line break at the end, the same bytes in all three
// files, and a longer old header replaced whole.
void TstProgramSettings::headerFileBytes() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Each old file is 502 bytes long, far more than the new header. If a save only wrote over the
    // beginning, the rest of the x characters would remain and the comparison would fail.
    for (const QString& f : kHeaderFiles) {
        QFile old(t.path(f));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x') + "\r\n");
    }
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    // The euro sign separates Windows-1252, where it is the byte 80, from Latin-1, which does not
    // have it. In UTF-8 the umlauts would take two bytes each.
    s.company()[F::Firma] = "Bäckerei Müller €";
    s.company()[F::Ort] = "Köln";
    ProgramSettings::applyCheckData("1|0|1|1|0|0|0|0|0|0", s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    // The literal is split after E4 because a hexadecimal escape takes in as many hex digits as
    // follow, and the "c" of "ckerei" is one. After FC and F6 comes an "l", which ends the escape
    // by itself.
    const QByteArray expected = "B\xE4"
                                "ckerei M\xFCller \x80\r\nB\r\n1 K\xF6ln";
    for (const QString& f : kHeaderFiles)
        QCOMPARE(fileBytes(t.path(f)), expected);
}

// Unchecking Telefon after it was saved once: the header loses the line, ORDER keeps it.
void TstProgramSettings::uncheckedLineKeepsSenderKey() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    // The sixth flag switches the Telefon line on, so the first save puts the number into both the
    // header and ORDER.
    ProgramSettings::applyCheckData("1|0|1|1|0|1|0|0|0|0", s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    QCOMPARE(fileBytes(t.path("data/bon_header.ini")), QByteArray("A\r\nB\r\n1 C\r\n0711 123"));
    // The number changes together with the flag, so the two sections can be told apart afterwards:
    // FIRMA must show 0711 999, while ORDER still shows 0711 123 from the first save.
    s.company()[F::Telefon] = "0711 999";
    ProgramSettings::applyCheckData("1|0|1|1|0|0|0|0|0|0", s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    QCOMPARE(fileBytes(t.path("data/bon_header.ini")), QByteArray("A\r\nB\r\n1 C"));
    QCOMPARE(t.settings->readConfigValue("ORDER", "Telefon"), QString("0711 123"));
    QCOMPARE(t.settings->readConfigValue("FIRMA", "Telefon"), QString("0711 999"));
}

// Two saves leave one location row, carrying the Z number current at the second save.
void TstProgramSettings::twoSavesOneLocationRow() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    // With no daily closing recorded yet the current Z number is 1.
    QCOMPARE(location(t).z, 1);
    // A daily closing in between.
    QVERIFY(Sql::insertRow(t.db->main(), "TBL_ZABSCHLAG", {{"Nr", 1}, {"PersonalID", "1"}}));
    // A new name shows that the remaining row carries the data of the second save and is not the
    // first row left in place.
    s.company()[F::Firma] = "Zweite";
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    const Location l = location(t);
    QCOMPARE(l.rows, 1);
    QCOMPARE(l.z, 2);
    QCOMPARE(l.name, QString("Zweite"));
    // The closing with Nr 1 raises the current number to 2, and the session must hold the same
    // number as the location row.
    QCOMPARE(t.session.zNumber, 2);
    // A new database has no company rows: the first save adds them, the second updates them.
    for (const QString& row : kCompanyRows)
        QCOMPARE(
            Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_CONFIG WHERE Setting = ?", {row})
                .toInt(),
            1);
    QCOMPARE(companyRow(t, "F_NAME"), QString("Zweite"));
    QCOMPARE(companyRow(t, "F_USTID"), QString("DE444444444"));
}

void TstProgramSettings::mandatoryFields_data() {
    // The column holds field indexes. The test leaves these boxes blank and fills the remaining
    // ones from fillCompany.
    QTest::addColumn<QList<int>>("empty");
    QTest::newRow("Firma") << QList<int>{F::Firma};
    // A blank box gets two spaces in the test, not an empty text, so a value made of spaces must
    // count as missing.
    QTest::newRow("PLZ blank") << QList<int>{F::Plz};
    QTest::newRow("UstId and Steuernr") << QList<int>{F::UstId, F::Steuernr};
    // The complete set of mandatory fields. Inhaber, Telefon, Fax and Email are optional and do
    // not appear in any row.
    QTest::newRow("all seven") << QList<int>{F::Firma, F::Strasse, F::Plz,     F::Ort,
                                             F::Land,  F::UstId,   F::Steuernr};
}

// A missing mandatory field: the message, nothing written anywhere, and in the window the
// empty fields turn light red while the filled ones keep their colour.
void TstProgramSettings::mandatoryFields() {
    QFETCH(QList<int>, empty);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addCompanyRows(t);
    // Taken before the window is built, so the later comparison also shows that opening it writes
    // nothing to config.ini.
    const QByteArray configBefore = fileBytes(t.settings->path(SettingsStore::File::Config));
    ProgramSettingsWindow w(t.session, {});
    // The save button acts on the tab that is open. On tab 2 it saves the company; colourButtons
    // uses the same button on tab 1 to save the look.
    w.page()->showTab(2);
    ProgramSettings::Company c;
    fillCompany(c);
    // The loop index serves as the field value, so the box names below must stand in field order
    // and number kFieldCount. For example, index 0 has to be both F::Firma and txtFirma. A field
    // added to the enumeration needs its box in this list.
    for (int f = 0; f < ProgramSettings::kFieldCount; ++f) {
        auto* e = w.findChild<QLineEdit*>(
            QStringList{"txtFirma", "txtInhaber", "txtStrasse", "txtPLZ", "txtOrt", "txtLand",
                        "txtTelefon", "txtFax", "txtEmail", "txtUStID", "txtSteuernr"}
                .at(f));
        // Ends the test if a box is not found, before the pointer is used.
        QVERIFY(e);
        e->setText(empty.contains(f) ? QStringLiteral("  ") : c.values[static_cast<size_t>(f)]);
    }
    w.findChild<QPushButton*>("cmdSave")->click();
    // Exactly one message appears, even when seven fields are missing.
    QCOMPARE(t.prompts.asked.size(), 1);
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::mandatoryText());
    QCOMPARE(fileBytes(t.settings->path(SettingsStore::File::Config)), configBefore);
    QVERIFY(!QFile::exists(t.path("data/bon_header.ini")));
    QCOMPARE(companyRow(t, "F_NAME"), QString("alt"));
    QCOMPARE(location(t).rows, 0);
    // The light red of a box still to fill in; filled boxes keep their look.
    const auto marked = [&w](const char* name) {
        return w.findChild<QLineEdit*>(name)->styleSheet().contains("#ffc0c0");
    };
    // Compared in both directions: a box must be marked if it was left blank and must not be
    // marked if it was filled.
    QCOMPARE(marked("txtFirma"), empty.contains(F::Firma));
    QCOMPARE(marked("txtUStID"), empty.contains(F::UstId));
    QCOMPARE(marked("txtPLZ"), empty.contains(F::Plz));
    // An optional field is left out of the colouring altogether and has no style sheet of its own,
    // neither red nor white.
    QVERIFY(w.findChild<QLineEdit*>("txtInhaber")->styleSheet().isEmpty());
    // The same colour as in the style sheet: hexadecimal c0 is 192.
    QCOMPARE(ProgramSettingsWindow::missingColour(), QColor(255, 192, 192));

    // Filled in, the save goes through and every mandatory field is white again.
    for (const char* name :
         {"txtFirma", "txtStrasse", "txtPLZ", "txtOrt", "txtLand", "txtUStID", "txtSteuernr"})
        if (w.findChild<QLineEdit*>(name)->text().trimmed().isEmpty())
            w.findChild<QLineEdit*>(name)->setText("x");
    // Only the boxes that were blank received "x"; the others still hold their first values. The
    // same window must accept the second attempt.
    w.findChild<QPushButton*>("cmdSave")->click();
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::successText());
    // The mandatory boxes get an explicit white after the successful save, including those that
    // were never marked.
    for (const char* name :
         {"txtFirma", "txtStrasse", "txtPLZ", "txtOrt", "txtLand", "txtUStID", "txtSteuernr"})
        QVERIFY(w.findChild<QLineEdit*>(name)->styleSheet().contains("#ffffff"));
}

// A header file that cannot be replaced ends the save with the error message before the
// database is touched; the old header stays whole.
void TstProgramSettings::readOnlyHeaderFile() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addCompanyRows(t);
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    // A first good save replaces "alt" by "A" and creates the header files. The checks after the
    // failed save compare against this state.
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Saved);
    const Location before = location(t);
    QFile header(t.path("data/bbeleg_header.ini"));
    // Only one of the header files is made read-only, which must be enough to end the whole save.
    QVERIFY(header.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    s.company()[F::Firma] = "Neu";
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Failed);
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::errorText());
    // Still the name from the first save: "Neu" has not reached the company rows.
    QCOMPARE(companyRow(t, "F_NAME"), QString("A"));
    const Location after = location(t);
    QCOMPARE(after.rows, 1);
    QCOMPARE(after.name, before.name);
    // No flags were applied in this test, so the lines follow the default that load() found:
    // Firma, Strasse, and PLZ with Ort.
    QCOMPARE(fileBytes(t.path("data/bbeleg_header.ini")), QByteArray("A\r\nB\r\n1 C"));
    // Gives the write permission back at the end; on Windows a read-only file cannot be deleted.
    header.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A database error half-way (here: the location table is gone) leaves every company row as it
// was: the statements run in one transaction.
void TstProgramSettings::databaseFailureRollsBack() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addCompanyRows(t);
    // The company rows can still be written, but the location row has nowhere to go. That forces
    // an error inside the transaction and not before it.
    QVERIFY(Sql::execAll(t.db->main(), {"DROP TABLE Stamm_Orte"}));
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Failed);
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::errorText());
    // Each row is checked, since a partial rollback could leave some of them with new values.
    for (const QString& row : kCompanyRows)
        QCOMPARE(companyRow(t, row), QString("alt"));
}

// A value config.ini cannot hold is named before anything is written.
void TstProgramSettings::refusedValueWritesNothing() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QByteArray configBefore = fileBytes(t.settings->path(SettingsStore::File::Config));
    ProgramSettings s(t.session);
    s.load();
    fillCompany(s.company());
    // The rest of the company is complete, so the semicolon is the only reason for a refusal.
    s.company()[F::Email] = "a;b@c.de";
    // Invalid stands for input that was turned down beforehand; an error while writing files or
    // the database gives Failed instead.
    QCOMPARE(s.saveCompany(), ProgramSettings::Outcome::Invalid);
    QVERIFY(t.prompts.asked.last().text.contains(";"));
    QCOMPARE(fileBytes(t.settings->path(SettingsStore::File::Config)), configBefore);
    QVERIFY(!QFile::exists(t.path("data/bon_header.ini")));
}

void TstProgramSettings::lookSave_data() {
    // The grid and the font are passed as text, as they come from input boxes, so that empty and
    // non-numeric entries can be tried too.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("saved");
    // Each refused row spoils exactly one value and keeps the other two valid, so a failure points
    // to the check concerned. Here zero rows are refused although 0 is a number.
    QTest::newRow("4 x 0") << "4"
                           << "0"
                           << "12" << false;
    QTest::newRow("no columns") << ""
                                << "5"
                                << "12" << false;
    QTest::newRow("columns not a number") << "vier"
                                          << "5"
                                          << "12" << false;
    QTest::newRow("rows not a number") << "4"
                                       << "x"
                                       << "12" << false;
    QTest::newRow("rows empty") << "4"
                                << ""
                                << "12" << false;
    QTest::newRow("0 columns") << "0"
                               << "5"
                               << "12" << false;
    QTest::newRow("font not a number") << "4"
                                       << "10"
                                       << "gross" << false;
    // The only row that may be saved, and so the only one that reaches the checks of the written
    // keys.
    QTest::newRow("4 x 10, CHF") << "4"
                                 << "10"
                                 << "12" << true;
}

// The grid and font are checked whole before anything is written; a good save writes the keys,
// the currency to both keys and the protocol entry.
void TstProgramSettings::lookSave() {
    QFETCH(QString, columns);
    QFETCH(QString, rows);
    QFETCH(QString, font);
    QFETCH(bool, saved);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QByteArray configBefore = fileBytes(t.settings->path(SettingsStore::File::Config));
    ProgramSettings s(t.session);
    s.load();
    // Set after load(), which leaves the rest of the look at its loaded values. saveLook then
    // judges these three together.
    s.look().columns = columns;
    s.look().rows = rows;
    s.look().buttonFont = font;
    s.look().currency = "CHF";
    s.look().screenResolution = "2";
    const auto outcome = s.saveLook();
    // One message for each attempt, whether it is refused or saved.
    QCOMPARE(t.prompts.asked.size(), 1);
    if (!saved) {
        QCOMPARE(outcome, ProgramSettings::Outcome::Invalid);
        QCOMPARE(t.prompts.asked.last().text, ProgramSettings::correctText());
        QCOMPARE(fileBytes(t.settings->path(SettingsStore::File::Config)), configBefore);
        // Nothing was written for a refused row, so the checks of keys and protocol below do not
        // apply to it.
        return;
    }
    QCOMPARE(outcome, ProgramSettings::Outcome::Saved);
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::successText());
    QCOMPARE(t.settings->readConfigValue("PROGRAMM", "ArtTasteSpalten"), columns);
    QCOMPARE(t.settings->readConfigValue("PROGRAMM", "ArtTasteZeilen"), rows);
    QCOMPARE(t.settings->readConfigValue("PROGRAMM", "KassenBtnFont"), font);
    // The test does not set the text font, so this shows that saving the button font leaves the
    // other one at 10.
    QCOMPARE(t.settings->readConfigValue("PROGRAMM", "KassenTextFont"), QString("10"));
    QCOMPARE(t.settings->readConfigValue("PROGRAMM", "screenresolution"), QString("2"));
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "Currency"), QString("CHF"));
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "smCurrency"), QString("CHF"));
    QCOMPARE(Sql::scalar(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID DESC")
                 .toString(),
             QString("Einstellungen - Darstellung speichern"));
}

// The colour buttons go through the prompt service's colour dialog: a cancelled dialog keeps
// the colour, a chosen one is saved in the Windows form.
void TstProgramSettings::colourButtons() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ProgramSettingsWindow w(t.session, {});
    auto* colour = w.findChild<QPushButton*>("cmdColor");
    auto* colour2 = w.findChild<QPushButton*>("cmdColor2");
    // Stored 14929836 = (172, 207, 227).
    QVERIFY(colour->styleSheet().contains(QColor(172, 207, 227).name()));
    // No answer is waiting in colourAnswers, and the prompt service treats that as a cancelled
    // dialog. The counter proves that the dialog was asked for at all.
    colour->click(); // cancelled
    QCOMPARE(t.prompts.colourDialogs, 1);
    QVERIFY(colour->styleSheet().contains(QColor(172, 207, 227).name()));
    // Must be queued before the click, because the click opens the dialog and takes the answer at
    // once.
    t.prompts.colourAnswers.enqueue(QColor(0x12, 0x34, 0x56));
    colour2->click();
    QVERIFY(colour2->styleSheet().contains("#123456"));
    // The window opens on the look tab, so this button saves the colours here.
    w.findChild<QPushButton*>("cmdSave")->click();
    QCOMPARE(t.prompts.asked.last().text, ProgramSettings::successText());
    // In the Windows form red is the lowest byte and blue the highest: 18 + 52 * 256 + 86 * 65536
    // = 5649426. By the same rule the stored 172 + 207 * 256 + 227 * 65536 gives 14929836.
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "Background"),
             QString::number(0x12 + 0x34 * 256 + 0x56 * 65536));
    // The colour from the cancelled dialog goes through the save unchanged.
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "Programcolor"), QString("14929836"));
}

// Opening, the tabs, the status bar texts, "  alle" and the fields shown from config.ini.
// Assistive technology opens a tab through the action its button offers (for a tab button
// that is "Toggle"), as a tap does: the page switches, not only the button's state.
void TstProgramSettings::tabsOpenThroughTheirAccessibleAction() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    ProgramSettingsWindow w(t.session, {});
    // The window starts on tab 1, so tab 2 comes first. In the other order the first step would
    // find its tab already open and prove nothing.
    for (const auto& [name, tab] :
         {std::pair{"cmdFirmendaten", 2}, std::pair{"cmdDarstellung", 1}}) {
        auto* button = w.findChild<QPushButton*>(name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        // Both pointers are checked before use: a widget may have no accessible interface, and an
        // interface may offer no actions.
        QVERIFY(a && a->actionInterface());
        const QStringList actions = a->actionInterface()->actionNames();
        QVERIFY2(!actions.isEmpty(), name);
        a->actionInterface()->doAction(actions.first());
        // Waits for the page to change instead of comparing once, in case the action takes effect
        // only through the event loop.
        QTRY_COMPARE(w.page()->currentTab(), tab);
        QVERIFY(!w.page()->frame(tab)->isHidden());
        // With tabs numbered 1 and 2, 3 minus the open tab is the other one.
        QVERIFY(w.page()->frame(3 - tab)->isHidden());
        QVERIFY(button->isChecked());
    }
}

void TstProgramSettings::programWindow() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Written before the window is built, because the boxes are filled from config.ini when it
    // opens.
    t.settings->writeConfigValue("FIRMA", "Firma", "Laden");
    QStringList status;
    // The callback writes to status through a reference, so status is declared first and outlives
    // the window. It is called already during construction, as the check below shows.
    ProgramSettingsWindow w(t.session, [&status](const QString& a, const QString& b) {
        status = {a, b};
    });
    QCOMPARE(w.objectName(), QString("of_frmSettProgramm"));
    QCOMPARE(w.page()->currentTab(), 1);
    QVERIFY(w.findChild<QPushButton*>("cmdDarstellung")->isChecked());
    QVERIFY(!w.findChild<QPushButton*>("cmdFirmendaten")->isChecked());
    // The window is never shown here, so isVisible would be false for both frames. isHidden
    // reports whether a frame itself was hidden and works without showing the window.
    QVERIFY(!w.page()->frame(1)->isHidden());
    QVERIFY(w.page()->frame(2)->isHidden());
    QCOMPARE(status, QStringList({"Einstellungen", "Darstellung"}));
    QCOMPARE(w.findChild<QLineEdit*>("txtArtTasteWidth")->text(), QString("3"));
    QCOMPARE(w.findChild<QLineEdit*>("txtArtTasteHeight")->text(), QString("6"));
    QCOMPARE(w.findChild<QComboBox*>("ComboAufloesung")->currentIndex(), 1);
    QCOMPARE(w.findChild<QComboBox*>("ComboAufloesung")->itemText(1),
             QString("Bildschirmauflösung - 800 x 600   (12 Zoll)"));
    QCOMPARE(w.findChild<QLineEdit*>("txtSmCurrency")->text(), QString("EUR"));
    QVERIFY(w.findChild<QLineEdit*>("txtFontListe")->isHidden());
    QCOMPARE(w.findChild<QLineEdit*>("txtFirma")->text(), QString("Laden"));
    // Default CheckData "1|0|1|1|0|0|0|0|0|0".
    QVERIFY(w.findChild<QCheckBox*>("Check1")->isChecked());
    // The boxes follow the order of the flags: Check2 is the second flag, Inhaber, which is 0 by
    // default.
    QVERIFY(!w.findChild<QCheckBox*>("Check2")->isChecked());
    QVERIFY(w.findChild<QCheckBox*>("Check4")->isChecked());

    w.findChild<QPushButton*>("cmdFirmendaten")->click();
    QCOMPARE(w.page()->currentTab(), 2);
    QVERIFY(w.page()->frame(1)->isHidden());
    QVERIFY(w.findChild<QPushButton*>("cmdSave")->isEnabled());
    QCOMPARE(status, QStringList({"Einstellungen", "Firmendaten"}));
    auto* all = w.findChild<QCheckBox*>("chbAdressesave");
    QCOMPARE(all->text(), QString("  alle"));
    // Starts from a mixed state, with some lines checked and some not. The first click must set
    // the whole group and the second must clear it, not invert each box.
    all->click();
    for (int i = 1; i <= 10; ++i)
        QVERIFY(w.findChild<QCheckBox*>(QString("Check%1").arg(i))->isChecked());
    all->click();
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!w.findChild<QCheckBox*>(QString("Check%1").arg(i))->isChecked());
    w.findChild<QPushButton*>("cmdDarstellung")->click();
    QCOMPARE(status, QStringList({"Einstellungen", "Darstellung"}));
    // Every control a person uses carries a name.
    for (QWidget* c : w.findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
             qobject_cast<QComboBox*>(c)) &&
            !c->isHidden())
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

// The on-screen keyboard types into the company field last touched; choosing the tab aims it
// at the company name.
void TstProgramSettings::keyboardTarget() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    RecordingKeyboard keyboard;
    // The keyboard has to be in the session before the window is built, and it is declared before
    // the window so that it lives longer.
    t.session.keyboard = &keyboard;
    ProgramSettingsWindow w(t.session, {});
    w.findChild<QPushButton*>("cmdFirmendaten")->click();
    QCOMPARE(keyboard.target.data(), w.findChild<QLineEdit*>("txtFirma"));
    QTest::mouseClick(w.findChild<QLineEdit*>("txtOrt"), Qt::LeftButton);
    QCOMPARE(keyboard.target.data(), w.findChild<QLineEdit*>("txtOrt"));
    // A changed text counts as touching the field, even without a mouse click, so the target moves
    // here as well.
    w.findChild<QLineEdit*>("txtTelefon")->setText("0711");
    QCOMPARE(keyboard.target.data(), w.findChild<QLineEdit*>("txtTelefon"));
}

void TstProgramSettings::functionSwitches_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("clickSingle"); // click "Einmannbetrieb" once
    QTest::addColumn<QString>("savedStatus");
    QTest::addColumn<QString>("savedLogin");
    QTest::addColumn<bool>("loginEnabled");
    // Off, and a stored "0" shown though the switch is disabled.
    QTest::newRow("off, shown as stored") << "0"
                                          << "0" << false << "0"
                                          << "0" << false;
    // Switching single-operator mode on also checks the password box, so the stored login changes
    // from 0 to 1 without a click on it.
    QTest::newRow("switched on: enabled and checked") << "0"
                                                      << "0" << true << "1"
                                                      << "1" << true;
    // Without a click the stored combination is kept: opening and saving the window must not turn
    // the password back on.
    QTest::newRow("on without password") << "1"
                                         << "0" << false << "1"
                                         << "0" << true;
    // Switching the mode off disables the password box but sets it first, so login is saved as 1
    // and does not stay at 0.
    QTest::newRow("switched off: password again") << "1"
                                                  << "0" << true << "0"
                                                  << "1" << false;
}

void TstProgramSettings::functionSwitches() {
    QFETCH(QString, status);
    QFETCH(QString, login);
    QFETCH(bool, clickSingle);
    QFETCH(QString, savedStatus);
    QFETCH(QString, savedLogin);
    QFETCH(bool, loginEnabled);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("GLOBAL", "Operationstatus", status);
    t.settings->writeConfigValue("GLOBAL", "Operationlogin", login);
    FunctionSettingsWindow w(t.session, {});
    auto* single = w.findChild<QCheckBox*>("chbEinzenbetrieb");
    auto* password = w.findChild<QCheckBox*>("chblogin");
    // The box shows the stored value even while it is disabled, as in the first row.
    QCOMPARE(password->isChecked(), login == "1");
    if (clickSingle)
        single->click();
    QCOMPARE(password->isEnabled(), loginEnabled);
    w.findChild<QPushButton*>("cmdAllSettingsSave")->click();
    QCOMPARE(t.prompts.asked.last().text, QString("Ihre Daten wurden erfolgreich gespeichert!"));
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "Operationstatus"), savedStatus);
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "Operationlogin"), savedLogin);
    // The next sign-on obeys: single-operator mode without password opens the register for
    // operator 2 without a code, anything else asks for one.
    const SignOn::Load load =
        SignOn(t.session, QLocale(QLocale::German, QLocale::Germany)).load(false);
    // True only for the row saved as status 1 and login 0. In the first row login is 0 as well,
    // but the mode is off, so the sign-on must still ask for a code.
    const bool direct = savedStatus == "1" && savedLogin == "0";
    QCOMPARE(load.outcome, direct ? SignOn::LoadOutcome::Route : SignOn::LoadOutcome::ShowLogin);
    // The session follows the saved status alone; the password setting has no influence on it.
    QCOMPARE(t.session.singleOperator, savedStatus == "1");
    if (direct)
        QCOMPARE(t.session.operatorId, QString("2"));
}

void TstProgramSettings::functionWindow() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QStringList status;
    FunctionSettingsWindow w(t.session, [&status](const QString& a, const QString& b) {
        status = {a, b};
    });
    QCOMPARE(w.objectName(), QString("of_frmSettFunktion"));
    QCOMPARE(status, QStringList({"Einstellungen", "Funktionen"}));
    auto* name = w.findChild<QCheckBox*>("ChBedienerName");
    QCOMPARE(name->text(), QString("Bedienernamen (Login) auf dem Bon"));
    QVERIFY(name->isChecked()); // default "1"
    name->click();
    w.findChild<QPushButton*>("cmdAllSettingsSave")->click();
    // The click turned the default "1" off, and the switch is stored as "0" rather than being
    // removed.
    QCOMPARE(t.settings->readConfigValue("GLOBAL", "BedienerName"), QString("0"));
}

// The office's menu opens both windows as its children with their codes.
void TstProgramSettings::officeMenuOpensBoth() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.session.operatorId = "1";
    // The operator, this value and the operator's row in TBL_PERSONAL are prepared before the
    // office window is built, so its menu starts from them.
    t.session.reconnect = 0;
    Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET LoginKasse = ? WHERE PersonalID = ?",
              {QString("1"), 1});
    OfficeWindow office(t.session, false);
    // The actions are found by object name. A missing one leaves its pointer null, and the check
    // after the loop ends the test before it is used.
    QAction* program = nullptr;
    QAction* function = nullptr;
    for (QAction* a : office.findChildren<QAction*>()) {
        if (a->objectName() == "mnuProgramm")
            program = a;
        if (a->objectName() == "mnuFunktion")
            function = a;
    }
    QVERIFY(program && function);
    QVERIFY(program->isEnabled());
    program->trigger();
    QCOMPARE(office.currentChildCode(), 19);
    QVERIFY(qobject_cast<ProgramSettingsWindow*>(office.currentChild()));
    // The second status text of the child window ends up in this panel, so this also checks that
    // the office passes its callback to the child.
    QCOMPARE(office.findChild<QLabel*>("StatusBar1Panel2")->text(), QString("Darstellung"));
    // Triggered while the first window is still the current child; the second one must take its
    // place and bring its own code and status text.
    function->trigger();
    QCOMPARE(office.currentChildCode(), 20);
    QVERIFY(qobject_cast<FunctionSettingsWindow*>(office.currentChild()));
    QCOMPARE(office.findChild<QLabel*>("StatusBar1Panel2")->text(), QString("Funktionen"));
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstProgramSettings)
#include "tst_programsettings.moc"
