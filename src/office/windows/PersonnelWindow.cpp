/*
 * Fills an editing form from a clicked list row and hands the form's contents to
 * StaffAdministration, which decides what may be changed and whether a save or removal goes
 * through. The shared state is m_id: emptyFields sets it to 0, showOperator sets it to the
 * operator found, and save and removeOperator act on it. What the user may touch comes from
 * applyPermissions, which runs after the fields are filled or emptied. After a save or a removal
 * attempt, afterSave rebuilds the list and resets the form, and only then is staffChanged emitted
 * on success.
 */
#include "office/windows/PersonnelWindow.h"

#include "office/windows/OfficeFormKit.h"
#include "ui/windows/TouchStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header captions given to the list in the constructor and the texts
// buildList puts into each row, since all three are tied together only by position.
enum Column { Key, Name, Login, Training };
}

// The order matters here: the fields, right boxes and buttons must exist before showOperator or
// emptyFields runs at the end, because both write to them without a null check.
PersonnelWindow::PersonnelWindow(Session& session, const StatusTexts& status, QWidget* parent)
    : QWidget(parent), m_session(session), m_staff(session) {
    setObjectName(QStringLiteral("of_frmPersonal"));
    setWindowTitle(QStringLiteral("Personalverwaltung"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* data = new QGroupBox(QStringLiteral("Anmeldedaten"), this);
    data->setObjectName(QStringLiteral("frmAnmeldedaten"));
    auto* g = new QGridLayout(data);
    m_name = OfficeFormKit::field("txtPersonalName", QStringLiteral("Name"), data);
    m_login = OfficeFormKit::field("txtPersonalLogin", QStringLiteral("Login"), data);
    m_code = OfficeFormKit::field("txtPersonalPass", QStringLiteral("Passwort"), data);
    m_code->setEchoMode(QLineEdit::Password);
    // The code field reports through eventFilter, while name and login use textEdited below, so a
    // mere click is enough to clear its mark.
    m_code->installEventFilter(this);
    m_office = new QCheckBox(QStringLiteral("Nach Anmeldung Office starten"), data);
    m_office->setObjectName(QStringLiteral("chbOffice"));
    m_office->setAccessibleName(m_office->text());
    m_office->setMinimumHeight(m_name->minimumHeight());
    g->addWidget(OfficeFormKit::label(QStringLiteral("Name:"), m_name, data), 0, 0);
    g->addWidget(m_name, 0, 1);
    g->addWidget(OfficeFormKit::label(QStringLiteral("Login:"), m_login, data), 1, 0);
    g->addWidget(m_login, 1, 1);
    g->addWidget(OfficeFormKit::label(QStringLiteral("Passwort:"), m_code, data), 2, 0);
    g->addWidget(m_code, 2, 1);
    g->addWidget(m_office, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    m_save = OfficeFormKit::button(QStringLiteral("speichern"), "cmdSave", data);
    m_delete = OfficeFormKit::button(QStringLiteral("löschen"), "cmdDelete", data);
    m_new = OfficeFormKit::button(QStringLiteral("neu"), "cmdNew", data);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_new);
    g->addLayout(buttons, 4, 0, 1, 2);
    left->addWidget(data);

    m_rightsFrame = new QGroupBox(QStringLiteral("Rechte"), this);
    m_rightsFrame->setObjectName(QStringLiteral("frmRechte"));
    auto* r = new QVBoxLayout(m_rightsFrame);
    // The boxes are kept by right number, the same key that showOperator and save use in the
    // form's rights, so the display order can change without mixing up the rights.
    for (const StaffAdministration::RightCaption& right : StaffAdministration::rightCaptions()) {
        auto* box = new QCheckBox(right.caption, m_rightsFrame);
        box->setObjectName(QStringLiteral("chbRecht%1").arg(right.number));
        box->setAccessibleName(right.caption);
        box->setMinimumHeight(m_name->minimumHeight());
        r->addWidget(box);
        m_rights.insert(right.number, box);
    }
    // Only the administrator gives rights.
    m_rightsFrame->setVisible(m_staff.mayEditRights());
    left->addWidget(m_rightsFrame);
    left->addStretch(1);
    outer->addLayout(left, 1);

    m_list = OfficeFormKit::list("LvPersonal", QStringLiteral("Bediener"),
                                 {QStringLiteral("PersonalID"), QStringLiteral("Name"),
                                  QStringLiteral("Login"), QStringLiteral("TrainingMode")},
                                 this);
    // The hidden Key column still carries the operator's id, which operatorClicked reads back from
    // the row.
    m_list->setColumnHidden(Key, true);
    m_list->setColumnHidden(Training, true);
    m_list->setColumnWidth(Name, 180);
    m_list->setColumnWidth(Login, 150);
    outer->addWidget(m_list, 1);

    connect(m_list, &QTreeWidget::itemClicked, this, &PersonnelWindow::operatorClicked);
    connect(m_save, &QPushButton::clicked, this, &PersonnelWindow::save);
    connect(m_delete, &QPushButton::clicked, this, &PersonnelWindow::removeOperator);
    connect(m_new, &QPushButton::clicked, this, &PersonnelWindow::newOperator);
    // textEdited fires for typing by the user but not for setText or clear, so filling the form
    // from code does not come through here; emptyFields takes the marks away itself.
    for (QLineEdit* e : {m_name, m_login})
        connect(e, &QLineEdit::textEdited, this,
                [e] { OfficeFormKit::markForCorrection(e, false); });

    buildList();
    if (m_staff.singleOperator()) {
        // Single-operator mode: only the administrator's data can be changed.
        m_list->setEnabled(false);
        // Disabling the two buttons has to follow this call, because applyPermissions inside it
        // sets the delete button anew and would undo an earlier setting. The new button is not
        // touched there and stays off.
        showOperator(1);
        m_new->setEnabled(false);
        m_delete->setEnabled(false);
    } else {
        // Emptying comes first so that m_id is 0 when applyPermissions looks at it. Asking for
        // permissions without an operator gives those for a new entry.
        emptyFields();
        applyPermissions(m_staff.permissions(std::nullopt));
        m_delete->setEnabled(false);
    }
    // The callback may be empty, and calling an empty std::function throws.
    if (status)
        status(QStringLiteral("Einstellungen"), QStringLiteral("Personal"));
}

// A key press counts as well as a click. The event is passed on to the base class and not
// swallowed, so the click or key still reaches the field.
bool PersonnelWindow::eventFilter(QObject* watched, QEvent* event) {
    // Clicking into the code field takes its light red away.
    if (watched == m_code &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        OfficeFormKit::markForCorrection(m_code, false);
    return QWidget::eventFilter(watched, event);
}

// Clearing deletes the old items, so a QTreeWidgetItem pointer must not be kept across this call.
// The selection is lost too.
void PersonnelWindow::buildList() {
    m_list->clear();
    for (const Operator& op : m_staff.operators()) {
        auto* item =
            new QTreeWidgetItem(m_list, {QString::number(op.id), op.userName, op.login,
                                         op.training ? QStringLiteral("1") : QStringLiteral("0")});
        // The id is stored as a number next to its visible text, so reading it back needs no
        // parsing of the text.
        item->setData(Key, Qt::UserRole, op.id);
    }
}

// Besides the texts this resets m_id, so a save that follows is sent with id 0. Callers that want
// to edit an operator must set m_id afterwards.
void PersonnelWindow::emptyFields() {
    m_id = 0;
    m_name->clear();
    m_login->clear();
    m_code->clear();
    m_code->setPlaceholderText(QString());
    m_office->setChecked(false);
    for (QLineEdit* e : {m_name, m_login, m_code})
        OfficeFormKit::markForCorrection(e, false);
    for (QCheckBox* b : std::as_const(m_rights))
        b->setChecked(false);
}

// Reads m_id for the delete button, so m_id must already belong to the operator the permissions
// were asked for. Callers that want delete off regardless switch it off after this call.
void PersonnelWindow::applyPermissions(const StaffAdministration::Permissions& may) {
    m_name->setEnabled(may.details);
    m_login->setEnabled(may.details);
    m_office->setEnabled(may.details);
    m_code->setEnabled(may.code);
    m_save->setEnabled(may.save);
    // For operator 1 the button also follows the save permission: with may.remove false and
    // may.save true it is enabled for id 1 but disabled for id 2.
    m_delete->setEnabled(may.remove || (m_id == 1 && may.save));
    for (QCheckBox* b : std::as_const(m_rights))
        b->setEnabled(may.rights);
}

void PersonnelWindow::showOperator(qint64 id) {
    const std::optional<Operator> op = m_staff.find(id);
    emptyFields();
    // When the id is not found, the form stays empty with m_id at 0 and gets default-constructed
    // permissions.
    if (!op) {
        applyPermissions(StaffAdministration::Permissions{});
        return;
    }
    // Set after emptyFields, which would reset it, and before applyPermissions, which depends on
    // it.
    m_id = op->id;
    const StaffAdministration::Form form = m_staff.formOf(*op);
    m_name->setText(form.name);
    m_login->setText(form.login);
    m_office->setChecked(form.office);
    // The stored code is never shown: an empty field keeps it.
    m_code->setPlaceholderText(QStringLiteral("leer lassen: Code bleibt"));
    // Operator 1 is shown with all rights ticked whatever the form says; for the others a box is
    // ticked only if the form holds true for its number.
    for (auto it = m_rights.begin(); it != m_rights.end(); ++it)
        it.value()->setChecked(op->id == 1 || form.rights.value(it.key()));
    applyPermissions(m_staff.permissions(op));
}

void PersonnelWindow::operatorClicked(QTreeWidgetItem* item) {
    if (item)
        showOperator(item->data(Key, Qt::UserRole).toLongLong());
}

void PersonnelWindow::newOperator() {
    m_list->clearSelection();
    emptyFields();
    applyPermissions(m_staff.permissions(std::nullopt));
    m_delete->setEnabled(false);
    m_name->setFocus();
}

// Collects the form as it stands and leaves the checking to StaffAdministration. A refusal leaves
// the typed values in place so that the user can correct them.
void PersonnelWindow::save() {
    StaffAdministration::Form form;
    form.id = m_id;
    form.name = m_name->text();
    form.login = m_login->text();
    form.code = m_code->text();
    form.office = m_office->isChecked();
    // The boxes are read even when the rights frame is hidden from this user, so the form always
    // carries a value for each right, as showOperator or emptyFields last set it.
    for (auto it = m_rights.begin(); it != m_rights.end(); ++it)
        form.rights.insert(it.key(), it.value()->isChecked());
    const StaffAdministration::Outcome out = m_staff.save(form);
    if (out.marked != StaffAdministration::Field::None) {
        // Anything marked other than name or login falls through to the code field, so a new Field
        // value would need its own branch here.
        QLineEdit* field = out.marked == StaffAdministration::Field::Name    ? m_name
                           : out.marked == StaffAdministration::Field::Login ? m_login
                                                                             : m_code;
        OfficeFormKit::markForCorrection(field, true);
        field->setFocus();
        return;
    }
    // Not saved but nothing marked: the form stays as it is and no signal is sent.
    if (!out.saved)
        return;
    // The form is reset before the signal, so a receiver that asks editedId gets 0, or the id of
    // operator 1 in single-operator mode if that operator is found.
    afterSave();
    emit staffChanged();
}

// Brings the window back to the state the constructor leaves it in, so both places must be kept
// alike when the start state changes.
void PersonnelWindow::afterSave() {
    buildList();
    if (m_staff.singleOperator()) {
        showOperator(1);
        m_new->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    emptyFields();
    applyPermissions(m_staff.permissions(std::nullopt));
    m_delete->setEnabled(false);
}

void PersonnelWindow::removeOperator() {
    // The removal must come before afterSave, which resets m_id.
    const bool removed = m_staff.remove(m_id);
    // In every case the list is built again and the fields emptied.
    afterSave();
    if (removed)
        emit staffChanged();
}
