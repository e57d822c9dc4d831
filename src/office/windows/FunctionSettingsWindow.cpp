/*
 * Shows three switches on a settings page, loads them in the constructor and writes them back when
 * the save button is pressed. The rules between the switches lie in FunctionSettings: the window
 * gathers its boxes into a Switches value, hands that over and shows the answer. A click on the
 * single-operator box adjusts the password box at once, but nothing is stored before save().
 */
#include "office/windows/FunctionSettingsWindow.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "ui/windows/SettingsPage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(caption);
    return c;
}
} // namespace

FunctionSettingsWindow::FunctionSettingsWindow(Session& session, const StatusTexts& status,
                                               QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(session) {
    setObjectName(QStringLiteral("of_frmSettFunktion"));
    setWindowTitle(QStringLiteral("Funktionseinstellungen"));
    setAccessibleName(windowTitle());
    m_page = SettingsPage::fill(this, session.home);
    m_page->saveButton()->setObjectName(QStringLiteral("cmdAllSettingsSave"));

    auto* frame = new QWidget;
    auto* v = new QVBoxLayout(frame);
    m_singleOperator = checkBox("chbEinzenbetrieb",
                                QStringLiteral("Einmannbetrieb (nur ein Bediener möglich)"), frame);
    m_passwordLogin =
        checkBox("chblogin", QStringLiteral("Anmeldung mit Passwort ist notwendig"), frame);
    m_operatorName =
        checkBox("ChBedienerName", QStringLiteral("Bedienernamen (Login) auf dem Bon"), frame);
    v->addWidget(m_singleOperator);
    v->addWidget(m_passwordLogin);
    v->addWidget(m_operatorName);
    v->addStretch(1);
    m_page->addTab(QStringLiteral("Funktionen"), QStringLiteral("cmdFunktionen"), frame,
                   QStringLiteral("frmFunktionen"));
    // clicked is emitted for the user's clicks but not by setChecked(), so showing the stored
    // values below does not run singleOperatorClicked().
    connect(m_singleOperator, &QCheckBox::clicked, this,
            &FunctionSettingsWindow::singleOperatorClicked);
    connect(m_page->saveButton(), &QPushButton::clicked, this, &FunctionSettingsWindow::save);

    const FunctionSettings::Switches sw = m_settings.load();
    m_singleOperator->setChecked(sw.singleOperator);
    m_passwordLogin->setChecked(sw.passwordLogin);
    m_operatorName->setChecked(sw.operatorName);
    // Needed here as well as in singleOperatorClicked(), because loading the values does not
    // trigger that method.
    m_passwordLogin->setEnabled(FunctionSettings::passwordSwitchEnabled(sw));
    if (status)
        status(QStringLiteral("Einstellungen"), QStringLiteral("Funktionen"));
}

FunctionSettings::Switches FunctionSettingsWindow::switches() const {
    FunctionSettings::Switches sw;
    sw.singleOperator = m_singleOperator->isChecked();
    sw.passwordLogin = m_passwordLogin->isChecked();
    sw.operatorName = m_operatorName->isChecked();
    return sw;
}

void FunctionSettingsWindow::singleOperatorClicked(bool on) {
    // Qt changes the box before it emits clicked, so switches() already contains the new state. Of
    // the result, only the password switch is written back; the other two boxes keep what the user
    // set.
    const FunctionSettings::Switches sw = FunctionSettings::singleOperatorChanged(switches(), on);
    m_passwordLogin->setChecked(sw.passwordLogin);
    m_passwordLogin->setEnabled(FunctionSettings::passwordSwitchEnabled(sw));
}

void FunctionSettingsWindow::save() {
    const bool ok = m_settings.save(switches());
    // Both outcomes are reported, and the boxes are not reloaded: after a failure the user's
    // choices are still there for another try.
    m_session.prompts->inform(QStringLiteral("Einstellungen"),
                              ok ? QStringLiteral("Ihre Daten wurden erfolgreich gespeichert!")
                                 : QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."),
                              ok ? PromptService::Icon::Information : PromptService::Icon::Warning);
    update();
}
