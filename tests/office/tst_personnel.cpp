#include "TestHome.h"
#include "foundation/OperatorCode.h"
#include "foundation/SettingsCipher.h"
#include "foundation/Sql.h"
#include "office/windows/OfficeWindow.h"
#include "office/windows/PersonnelWindow.h"
#include "register/windows/RegisterWindow.h"
#include "signon/SignOn.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <tuple>

// The staff window on both engines: codes only as hashes and unique among all operators,
// who may be changed or deleted, single-operator mode, values with apostrophes, the rights
// and the first-start codes. After each save the sign-on, the office and the register are
// asked what they now see.
namespace {
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Adds operators 4 (Anna, code 4444, active) and 5 (Bert, code 5555, inactive).
void addStaff(TestHome& t) {
    const QSqlDatabase db = t.db->main();
    for (const auto& [name, code, active] :
         {std::tuple{"Anna", "4444", 1}, std::tuple{"Bert", "5555", 0}})
        QVERIFY(Sql::insertRow(db, "TBL_PERSONAL",
                               {{"UserName", name},
                                {"Login", name},
                                {"Password", OperatorCode::hashFor(db, code)},
                                {"aktiv", active},
                                {"LoginKasse", "0"}}));
}

// The operator the code signs on (signed off again at once), "" when it signs on none.
QString signsOn(TestHome& t, const QString& code) {
    t.session.lockout.reset(); // wrong codes in this test must not make the next one wait
    const SignOn::Result r = SignOn(t.session, kGerman).signOn(code);
    t.session.lockout.reset();
    if (r.outcome != SignOn::Outcome::SignedOn)
        return QString();
    SignOn::signOffOperator(t.session, r.operatorId, "0");
    return r.operatorId;
}

// Whether that operator's stored hash is the one of code (for training operators, who would
// open the training database on sign-on).
bool hasCode(TestHome& t, int id, const QString& code) {
    return Sql::scalar(t.db->main(), "SELECT Password FROM TBL_PERSONAL WHERE PersonalID = ?", {id})
               .toString() == OperatorCode::hashFor(t.db->main(), code);
}

int protocolCount(TestHome& t, const QString& action) {
    return Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                       {action})
        .toInt();
}

bool marked(QWidget* w) {
    return w->styleSheet().contains("#ff8080");
}

// The session with that operator signed on.
Session& signedOnAs(TestHome& t, const QString& op) {
    t.session.operatorId = op;
    return t.session;
}

struct Staff {
    explicit Staff(TestHome& t, const QString& signedOn = "1")
        : window(signedOnAs(t, signedOn), {}) {
        window.show();
    }
    QLineEdit* name() { return window.findChild<QLineEdit*>("txtPersonalName"); }
    QLineEdit* login() { return window.findChild<QLineEdit*>("txtPersonalLogin"); }
    QLineEdit* code() { return window.findChild<QLineEdit*>("txtPersonalPass"); }
    QCheckBox* office() { return window.findChild<QCheckBox*>("chbOffice"); }
    QCheckBox* right(int n) { return window.findChild<QCheckBox*>(QString("chbRecht%1").arg(n)); }
    QGroupBox* rights() { return window.findChild<QGroupBox*>("frmRechte"); }
    QPushButton* button(const char* n) { return window.findChild<QPushButton*>(n); }
    QTreeWidget* list() { return window.findChild<QTreeWidget*>("LvPersonal"); }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(1);
        return out;
    }
    bool click(int id) {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(0) == QString::number(id)) {
                emit list()->itemClicked(list()->topLevelItem(i), 1);
                return true;
            }
        return false;
    }
    PersonnelWindow window;
};

void secrets(TestHome& t, const QList<std::optional<QString>>& answers) {
    t.prompts.secretAnswers.clear();
    for (const std::optional<QString>& a : answers)
        t.prompts.secretAnswers.enqueue(a);
}

QAction* menuAction(OfficeWindow& w, const char* name) {
    QMenu* m = w.findChild<QMenu*>(QLatin1String(name));
    return m ? m->menuAction() : nullptr;
}
} // namespace

class TstPersonnel : public QObject {
    Q_OBJECT
private slots:
    void listAndCodeNeverShown_data() { TestHome::addEngineRows(); }
    void listAndCodeNeverShown();
    void codes_data();
    void codes();
    void changeKeepsOrReplacesCode_data() { TestHome::addEngineRows(); }
    void changeKeepsOrReplacesCode();
    void newOperatorFields_data();
    void newOperatorFields();
    void apostrophesRoundTrip_data() { TestHome::addEngineRows(); }
    void apostrophesRoundTrip();
    void deleting_data();
    void deleting();
    void singleOperatorMode_data() { TestHome::addEngineRows(); }
    void singleOperatorMode();
    void trainingOperatorOnlyCode_data() { TestHome::addEngineRows(); }
    void trainingOperatorOnlyCode();
    void administratorChangedOnlyByItself_data() { TestHome::addEngineRows(); }
    void administratorChangedOnlyByItself();
    void rightsObeyedAtNextSignOn_data() { TestHome::addEngineRows(); }
    void rightsObeyedAtNextSignOn();
    void firstStartCodes_data() { TestHome::addEngineRows(); }
    void firstStartCodes();
    void rightsCannotBeClimbed_data() { TestHome::addEngineRows(); }
    void rightsCannotBeClimbed();
};

// The active operators are listed; a clicked operator shows name, login and the office box,
// never its code.
void TstPersonnel::listAndCodeNeverShown() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    Staff s(t);
    QCOMPARE(s.names(), QStringList({"Chef", "Kasse", "Training", "Anna"})); // not Bert
    QVERIFY(!s.button("cmdDelete")->isEnabled());
    QVERIFY(s.click(1));
    QCOMPARE(s.name()->text(), QString("Chef"));
    QCOMPARE(s.login()->text(), QString("Chef"));
    QVERIFY(s.office()->isChecked());
    QCOMPARE(s.code()->text(), QString());
    QCOMPARE(s.code()->echoMode(), QLineEdit::Password);
    QCOMPARE(s.window.editedId(), qint64(1));
    QVERIFY(s.click(4));
    QVERIFY(!s.office()->isChecked());
    QCOMPARE(s.code()->text(), QString());
    for (QWidget* w : s.window.findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

void TstPersonnel::codes_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("id"); // 0: a new operator
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    for (const QString& engine : TestHome::engines()) {
        const QByteArray e = engine.toLatin1();
        // The code of an inactive operator is never given again.
        QTest::newRow(e + " new: inactive's code")
            << engine << 0 << "5555" << false << "Das Passwort ist schon vergeben!";
        QTest::newRow(e + " change: inactive's code")
            << engine << 4 << "5555" << false << "Das Passwort ist schon vergeben!";
        QTest::newRow(e + " change: active's code")
            << engine << 2 << "4444" << false << "Das Passwort ist schon vergeben!";
        QTest::newRow(e + " change: own code") << engine << 4 << "4444" << true << "";
        QTest::newRow(e + " new: free code") << engine << 0 << "6666" << true << "";
        QTest::newRow(e + " change: free code") << engine << 2 << "6666" << true << "";
        // A first-start code is known to everybody.
        QTest::newRow(e + " new: first-start code")
            << engine << 0 << "3000" << false << "Erstinstallation";
        QTest::newRow(e + " change: first-start code")
            << engine << 4 << "1000" << false << "Erstinstallation";
    }
}

// A code must not be any other operator's, active or not: refused codes mark the field and
// save nothing; saved codes sign the operator on at once.
void TstPersonnel::codes() {
    QFETCH(QString, engine);
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    Staff s(t);
    const int before = Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt();
    if (id == 0) {
        s.button("cmdNew")->click();
        s.name()->setText("Neu");
        s.login()->setText("neu");
    } else {
        QVERIFY(s.click(id));
    }
    s.code()->setText(code);
    s.button("cmdSave")->click();
    QCOMPARE(marked(s.code()), !saved);
    if (!saved) {
        QVERIFY2(t.prompts.askedContaining(message), qPrintable(t.prompts.texts().join("\n")));
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt(), before);
        if (id != 0)
            QVERIFY(!hasCode(t, id, code));
        // Clicking the field gives it its white background again.
        QTest::mouseClick(s.code(), Qt::LeftButton);
        QVERIFY(!marked(s.code()));
        return;
    }
    const QString expected = id == 0 ? QString::number(before + 1) : QString::number(id);
    QCOMPARE(signsOn(t, code), expected);
}

// An empty code field keeps the code; a typed one replaces it. The change is protocolled,
// confirmed, and the check value is the enciphered login.
void TstPersonnel::changeKeepsOrReplacesCode() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Staff s(t);
    QVERIFY(s.click(2));
    s.name()->setText("Kasse Eins");
    s.login()->setText("kasse1");
    s.office()->setChecked(true);
    s.button("cmdSave")->click();
    QCOMPARE(t.prompts.texts().last(),
             QString("Personal verwalten... | Ihre Änderungen wurden erfolgreich gespeichert!"));
    QCOMPARE(signsOn(t, "2000"), QString("2"));
    QSqlQuery q = Sql::exec(t.db->main(), "SELECT UserName, Login, Status, Checkprotocol FROM "
                                          "TBL_PERSONAL WHERE PersonalID = 2");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Kasse Eins"));
    QCOMPARE(q.value(1).toString(), QString("kasse1"));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(SettingsCipher::decipher(q.value(3).toString(), t.settings->protocolKey()),
             QString("kasse1"));
    QCOMPARE(protocolCount(t, "Personalverwaltung - Bediener 2 bearbeiten"), 1);
    QCOMPARE(s.name()->text(), QString()); // the fields are emptied after a save
    QVERIFY(s.names().contains("Kasse Eins"));

    QVERIFY(s.click(2));
    s.code()->setText("2468");
    s.button("cmdSave")->click();
    QCOMPARE(signsOn(t, "2468"), QString("2"));
    QCOMPARE(signsOn(t, "2000"), QString());
}

void TstPersonnel::newOperatorFields_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("markedField");
    for (const QString& engine : TestHome::engines()) {
        const QByteArray e = engine.toLatin1();
        // Tested in the order login, name, code: the first empty one is marked.
        QTest::newRow(e + " all empty") << engine << ""
                                        << ""
                                        << ""
                                        << "txtPersonalLogin";
        QTest::newRow(e + " no name") << engine << "neu"
                                      << " "
                                      << ""
                                      << "txtPersonalName";
        QTest::newRow(e + " no code") << engine << "neu"
                                      << "Neu"
                                      << ""
                                      << "txtPersonalPass";
        QTest::newRow(e + " complete") << engine << "neu"
                                       << "Neu"
                                       << "7531"
                                       << "";
    }
}

// A new operator needs login, name and code; a complete one is added active, signed off, and
// signs on.
void TstPersonnel::newOperatorFields() {
    QFETCH(QString, engine);
    QFETCH(QString, login);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, markedField);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Staff s(t);
    s.button("cmdNew")->click();
    s.login()->setText(login);
    s.name()->setText(name);
    s.code()->setText(code);
    s.button("cmdSave")->click();
    for (QLineEdit* e : {s.login(), s.name(), s.code()})
        QCOMPARE(marked(e), e->objectName() == markedField);
    const int count = Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt();
    if (!markedField.isEmpty()) {
        QCOMPARE(count, 3);
        return;
    }
    QCOMPARE(count, 4);
    QSqlQuery q = Sql::exec(t.db->main(), "SELECT aktiv, LoginKasse, TrainingMode, Status FROM "
                                          "TBL_PERSONAL WHERE PersonalID = 4");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QString("0"));
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(protocolCount(t, "Personalverwaltung - neuer Bediener speichern"), 1);
    QVERIFY(t.prompts.asked.isEmpty()); // a new operator is saved without a message
    QCOMPARE(signsOn(t, code), QString("4"));
    QVERIFY(s.names().contains("Neu"));
}

// Names and logins are stored exactly as typed, apostrophes included, for new operators and
// changes alike; the success message means the row really changed.
void TstPersonnel::apostrophesRoundTrip() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Staff s(t);
    s.button("cmdNew")->click();
    s.name()->setText("Jo's O'Neill");
    s.login()->setText("d'Artagnan");
    s.code()->setText("1'2");
    s.button("cmdSave")->click();
    QCOMPARE(signsOn(t, "1'2"), QString("4"));
    QVERIFY(s.click(4));
    QCOMPARE(s.name()->text(), QString("Jo's O'Neill"));
    QCOMPARE(s.login()->text(), QString("d'Artagnan"));
    s.name()->setText("Jo''s; DROP TABLE TBL_PERSONAL; --");
    s.button("cmdSave")->click();
    QVERIFY(t.prompts.askedContaining("erfolgreich gespeichert"));
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT UserName FROM TBL_PERSONAL WHERE PersonalID = 4")
                 .toString(),
             QString("Jo''s; DROP TABLE TBL_PERSONAL; --"));
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt(), 4);

    // A change that cannot be stored (the row went meanwhile) is told, never confirmed.
    t.prompts.asked.clear();
    QVERIFY(s.click(4));
    QVERIFY(Sql::execAll(t.db->main(), {"DELETE FROM TBL_PERSONAL WHERE PersonalID = 4"}));
    s.button("cmdSave")->click();
    QVERIFY(!t.prompts.askedContaining("erfolgreich"));
    QCOMPARE(t.prompts.asked.size(), 1);
}

void TstPersonnel::deleting_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<bool>("removed");
    for (const QString& engine : TestHome::engines()) {
        const QByteArray e = engine.toLatin1();
        QTest::newRow(e + " administrator") << engine << 1 << true << false;
        QTest::newRow(e + " operator 2") << engine << 2 << false << false;
        QTest::newRow(e + " training") << engine << 3 << false << false;
        QTest::newRow(e + " operator 4") << engine << 4 << true << true;
    }
}

// Operator 1, 2 and training operators stay; another one is made inactive after the question,
// leaves the list and no longer signs on.
void TstPersonnel::deleting() {
    QFETCH(QString, engine);
    QFETCH(int, id);
    QFETCH(bool, buttonEnabled);
    QFETCH(bool, removed);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    Staff s(t);
    QVERIFY(s.click(id));
    QCOMPARE(s.button("cmdDelete")->isEnabled(), buttonEnabled);
    if (buttonEnabled)
        s.button("cmdDelete")->click();
    else
        s.window.removeOperator(); // as if the button were pressed anyway
    const int active =
        Sql::scalar(t.db->main(), "SELECT aktiv FROM TBL_PERSONAL WHERE PersonalID = ?", {id})
            .toInt();
    QCOMPARE(active, removed ? 0 : 1);
    if (id == 1)
        QCOMPARE(t.prompts.texts(),
                 QStringList{"Personal verwalten... | Administrator kann nicht gelöscht werden?"});
    if (!removed)
        return;
    QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich entfernen?"));
    QCOMPARE(protocolCount(t, "Personalverwaltung - Bediener 4 entfernen"), 1);
    QVERIFY(!s.names().contains("Anna"));
    QCOMPARE(signsOn(t, "4444"), QString());
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt(), 5);
}

// Single-operator mode: the list is locked and only operator 1 is edited, also after a save.
void TstPersonnel::singleOperatorMode() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("GLOBAL", "Operationstatus", "1");
    Staff s(t, "2"); // single-operator mode works as operator 2
    QVERIFY(!s.list()->isEnabled());
    QCOMPARE(s.window.editedId(), qint64(1));
    QCOMPARE(s.name()->text(), QString("Chef"));
    QVERIFY(!s.button("cmdNew")->isEnabled());
    QVERIFY(!s.button("cmdDelete")->isEnabled());
    QVERIFY(s.button("cmdSave")->isEnabled());
    s.name()->setText("Inhaberin");
    s.code()->setText("8642");
    s.button("cmdSave")->click();
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT UserName FROM TBL_PERSONAL WHERE PersonalID = 1")
                 .toString(),
             QString("Inhaberin"));
    QVERIFY(hasCode(t, 1, "8642"));
    QCOMPARE(s.window.editedId(), qint64(1));
    QCOMPARE(s.name()->text(), QString("Inhaberin"));
    QVERIFY(!s.list()->isEnabled());
    QVERIFY(!s.button("cmdNew")->isEnabled());
}

// A training operator keeps name and login; its code can be changed (the first-start code
// must go) but it cannot be deleted.
void TstPersonnel::trainingOperatorOnlyCode() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    Staff s(t);
    QVERIFY(s.click(3));
    QVERIFY(!s.name()->isEnabled());
    QVERIFY(!s.login()->isEnabled());
    QVERIFY(!s.office()->isEnabled());
    QVERIFY(s.code()->isEnabled());
    QVERIFY(s.button("cmdSave")->isEnabled());
    QVERIFY(!s.button("cmdDelete")->isEnabled());
    s.code()->setText("3579");
    s.button("cmdSave")->click();
    QVERIFY(hasCode(t, 3, "3579"));
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT UserName FROM TBL_PERSONAL WHERE PersonalID = 3")
                 .toString(),
             QString("Training"));
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT TrainingMode FROM TBL_PERSONAL WHERE PersonalID = 3")
                 .toInt(),
             1);
}

// Another operator with the settings right cannot take over the administrator by changing its
// code, and sees no rights.
void TstPersonnel::administratorChangedOnlyByItself() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting5 = 1, UserSetting7 = 1, "
                            "UserSetting9 = 1, UserSetting16 = 1 WHERE PersonalID = 4");
    Staff s(t, "4");
    QVERIFY(s.rights()->isHidden());
    QVERIFY(s.click(1));
    QVERIFY(!s.button("cmdSave")->isEnabled());
    QVERIFY(!s.code()->isEnabled());
    s.code()->setText("1357");
    s.window.save(); // as if the button were pressed anyway
    QVERIFY(hasCode(t, 1, "1000"));
    // Other operators it may change (operator 2 holds no right operator 4 lacks).
    QVERIFY(s.click(2));
    s.code()->setText("2222");
    s.button("cmdSave")->click();
    QVERIFY(hasCode(t, 2, "2222"));
}

// Rights given by operator 1 are saved, protocolled and obeyed at the next sign-on by the
// office menu and the register's office button; operator 1 keeps its own.
void TstPersonnel::rightsObeyedAtNextSignOn() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    const auto office = [&t](bool settings, bool reports) {
        QCOMPARE(signsOn(t, "4444"), QString("4"));
        t.session.operatorId = "4";
        t.session.reconnect = 0;
        OfficeWindow w(t.session, false);
        QCOMPARE(menuAction(w, "mnuSettings")->isEnabled(), settings);
        QCOMPARE(menuAction(w, "mnuBerichte")->isEnabled(), reports);
    };
    const auto officeButton = [&t]() {
        t.session.operatorId = "4";
        RegisterWindow r(t.session);
        return !r.findChild<QPushButton*>("cmdOffice")->isHidden();
    };
    office(false, false);
    QVERIFY(!officeButton());
    {
        Staff s(t);
        QVERIFY(!s.rights()->isHidden());
        QVERIFY(s.click(4));
        for (int n : {5, 7, 9, 16, 20})
            QVERIFY(!s.right(n)->isChecked() && s.right(n)->isEnabled());
        s.right(5)->setChecked(true);
        s.right(7)->setChecked(true);
        s.right(20)->setChecked(true);
        s.button("cmdSave")->click();
        QCOMPARE(protocolCount(t, "Personalverwaltung - Rechte Bediener 4"), 1);
        QVERIFY(s.click(4));
        QVERIFY(s.right(5)->isChecked() && s.right(7)->isChecked() && s.right(20)->isChecked());
        QVERIFY(!s.right(9)->isChecked());
    }
    office(true, true);
    QVERIFY(officeButton());
    {
        Staff s(t);
        QVERIFY(s.click(4));
        s.right(20)->setChecked(false);
        s.right(7)->setChecked(false);
        s.button("cmdSave")->click();
        QCOMPARE(protocolCount(t, "Personalverwaltung - Rechte Bediener 4"), 2);
        // A save without a change of rights writes no rights entry.
        QVERIFY(s.click(4));
        s.button("cmdSave")->click();
        QCOMPARE(protocolCount(t, "Personalverwaltung - Rechte Bediener 4"), 2);
    }
    office(true, false);
    QVERIFY(!officeButton());

    // Operator 1's rights are all shown granted and cannot be taken away.
    Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting7 = 0 WHERE PersonalID = 1");
    Staff s(t);
    QVERIFY(s.click(1));
    for (int n : {5, 7, 9, 16, 20})
        QVERIFY(s.right(n)->isChecked() && !s.right(n)->isEnabled());
    s.button("cmdSave")->click();
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT UserSetting7 FROM TBL_PERSONAL WHERE PersonalID = 1")
                 .toInt(),
             1);
    // A new operator gets the rights ticked for it.
    s.button("cmdNew")->click();
    s.name()->setText("Cara");
    s.login()->setText("cara");
    s.code()->setText("9753");
    s.right(9)->setChecked(true);
    s.button("cmdSave")->click();
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT UserSetting9 FROM TBL_PERSONAL WHERE PersonalID = 6")
                 .toInt(),
             1);
    QCOMPARE(protocolCount(t, "Personalverwaltung - Rechte Bediener 6"), 1);
}

// An operator with the right to the settings cannot give a new code to an operator holding a
// right it lacks (and then sign on as that one); its own code and those of operators with no
// more rights than its own it may change. Operator 1 changes every code.
void TstPersonnel::rightsCannotBeClimbed() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addStaff(t);
    const QSqlDatabase db = t.db->main();
    for (int right : {5, 7, 9, 16, 20})
        QVERIFY(Sql::exec(db,
                          QString("UPDATE TBL_PERSONAL SET UserSetting%1 = ? WHERE PersonalID IN "
                                  "(2, 3, 4)")
                              .arg(right),
                          {0})
                    .isActive());
    Sql::exec(db, "UPDATE TBL_PERSONAL SET UserSetting5 = 1 WHERE PersonalID IN (2, 4)");
    Sql::exec(db, "UPDATE TBL_PERSONAL SET UserSetting20 = 1 WHERE PersonalID = 2");
    {
        Staff s(t, "4");
        QVERIFY(s.click(2));
        QVERIFY(!s.code()->isEnabled());
        s.code()->setText("8642");
        s.window.save(); // as if the field could be typed into anyway
        QVERIFY(hasCode(t, 2, "2000"));
        QVERIFY(t.prompts.askedContaining("Seinen Code kann nur der Administrator ändern."));
        QCOMPARE(protocolCount(t, "Personalverwaltung - Code Bediener 2 verweigert "
                                  "(fehlende Rechte)"),
                 1);
        QCOMPARE(signsOn(t, "8642"), QString());
        // Its own code, and that of an operator with no right beyond its own.
        QVERIFY(s.click(4));
        QVERIFY(s.code()->isEnabled());
        s.code()->setText("4646");
        s.button("cmdSave")->click();
        QVERIFY(hasCode(t, 4, "4646"));
        QVERIFY(s.click(3));
        QVERIFY(s.code()->isEnabled());
        s.code()->setText("3131");
        s.button("cmdSave")->click();
        QVERIFY(hasCode(t, 3, "3131"));
    }
    Staff admin(t, "1");
    QVERIFY(admin.click(2));
    QVERIFY(admin.code()->isEnabled());
    admin.code()->setText("8642");
    admin.button("cmdSave")->click();
    QVERIFY(hasCode(t, 2, "8642"));
}

// While active operators sign on with first-start codes the office warns and offers the staff
// window; an operator who signed on with one is asked for a new code.
void TstPersonnel::firstStartCodes() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(signsOn(t, "1000"), QString("1"));
    t.session.operatorId = "1";
    t.session.reconnect = 0;
    OfficeWindow w(t.session, false);
    w.show();
    QWidget* warning = w.firstStartWarning();
    QVERIFY(!warning->isHidden());
    QLabel* text = warning->findChild<QLabel*>("lblErstcode");
    QVERIFY(text->text().contains("Chef (Nr. 1)"));
    QVERIFY(text->text().contains("Training (Nr. 3)"));
    QVERIFY(!text->text().contains("1000")); // no code is shown

    // Typed twice differently: told, asked again; cancelled: the code stays.
    secrets(t, {QString("7777"), QString("7778"), std::nullopt});
    w.askForNewCode();
    QVERIFY(t.prompts.askedContaining("stimmen nicht überein"));
    QVERIFY(hasCode(t, 1, "1000"));
    // A first-start code is refused as the new one; then a good one is taken.
    secrets(t, {QString("2000"), QString("2000"), QString("7777"), QString("7777")});
    w.askForNewCode();
    QVERIFY(t.prompts.askedContaining("Erstinstallation. Bitte wählen"));
    QCOMPARE(signsOn(t, "7777"), QString("1"));
    QCOMPARE(signsOn(t, "1000"), QString());
    QVERIFY(!text->text().contains("Chef"));
    QVERIFY(!warning->isHidden());
    QCOMPARE(protocolCount(t, "Personalverwaltung - Bediener 1 neuer Code"), 1);
    // Not asked again once the code is changed.
    t.prompts.secretLabels.clear();
    t.session.operatorId = "1";
    w.askForNewCode();
    QVERIFY(t.prompts.secretLabels.isEmpty());

    // The button opens the staff window; changing the other two codes ends the warning.
    warning->findChild<QPushButton*>("cmdErstcode")->click();
    QCOMPARE(w.currentChildCode(), 35);
    auto* staff = qobject_cast<PersonnelWindow*>(w.currentChild());
    QVERIFY(staff);
    for (const auto& [id, code] : {std::pair{2, "2525"}, std::pair{3, "3535"}}) {
        emit staff->findChild<QTreeWidget*>("LvPersonal")
            ->itemClicked(staff->findChild<QTreeWidget*>("LvPersonal")->topLevelItem(id - 1), 1);
        staff->findChild<QLineEdit*>("txtPersonalPass")->setText(code);
        staff->findChild<QPushButton*>("cmdSave")->click();
    }
    QVERIFY(warning->isHidden());
}

QTEST_MAIN(TstPersonnel)
#include "tst_personnel.moc"
