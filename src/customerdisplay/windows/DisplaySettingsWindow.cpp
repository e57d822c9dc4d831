/*
 * Edits the profiles of command codes for the pole display, together with one port setting that
 * belongs to no profile. The window has two modes, which showProfileList() switches: choosing a
 * stored profile, or naming a new one. Loading only fills the fields; save() and saveNewProfile()
 * hand their contents to DisplayProfiles. saveNewProfile() returns to the list mode with the new
 * profile selected, while save() closes the window.
 */
#include "customerdisplay/windows/DisplaySettingsWindow.h"

#include "foundation/PromptService.h"
#include "ui/windows/TouchStyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used as window title and prompt title with its outer blanks; the accessible name takes it
// trimmed.
const QString kTitle = QStringLiteral(" Tarvel Leergut ::: Kundenanzeige ");

QPushButton* makeButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAccessibleName(caption.trimmed());
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeField(const char* objectName, const QString& caption, QFormLayout* form,
                     QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    // The spoken name is the caption without its colon: "Linefeed:" becomes "Linefeed".
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    field->setAccessibleName(name);
    auto* label = new QLabel(caption, parent);
    // As its buddy, the field gets the focus when the label's shortcut is used, and assistive
    // tools can link the two.
    label->setBuddy(field);
    form->addRow(label, field);
    return field;
}
} // namespace

// reenableOnClose may be null; closeEvent() checks it before use. It is held in a QPointer, so it
// also turns null when that widget is destroyed first.
DisplaySettingsWindow::DisplaySettingsWindow(SettingsStore& settings, PromptService& prompts,
                                             QWidget* reenableOnClose, QWidget* parent)
    : QWidget(parent, Qt::Window), m_profiles(settings), m_prompts(prompts),
      m_reenable(reenableOnClose) {
    setObjectName(QStringLiteral("frmCDisplaySettings"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle.trimmed());

    auto* frame = new QGroupBox(QStringLiteral(" Kundenanzeige-Einstellungen"), this);
    frame->setObjectName(QStringLiteral("fraCDisplay"));
    auto* form = new QFormLayout(frame);

    auto* profileRow = new QHBoxLayout;
    m_profileList = new QComboBox(frame);
    m_profileList->setObjectName(QStringLiteral("cboxCDisplay"));
    m_profileList->setAccessibleName(QStringLiteral("Einstellungen"));
    m_profileList->setMinimumWidth(220);
    m_load = makeButton(QStringLiteral("OK"), "cmdLoad", frame);
    m_load->setAccessibleDescription(QStringLiteral("gewählte Einstellungen laden"));
    m_newName = new QLineEdit(frame);
    m_newName->setObjectName(QStringLiteral("txtNewName"));
    m_newName->setAccessibleName(QStringLiteral("Name der Einstellungen"));
    profileRow->addWidget(m_profileList, 1);
    profileRow->addWidget(m_newName, 1);
    profileRow->addWidget(m_load);
    auto* profileLabel = new QLabel(QStringLiteral("Einstellungen:"), frame);
    profileLabel->setBuddy(m_profileList);
    form->addRow(profileLabel, profileRow);

    m_init1 = makeField("txtInitializes1", QStringLiteral("Initialisierung:"), form, frame);
    m_init2 = makeField("txtInitializes2", QStringLiteral("Initialisierung 2:"), form, frame);
    m_linefeed = makeField("txtLinefeed", QStringLiteral("Linefeed:"), form, frame);
    m_carriageReturn =
        makeField("txtCarriageReturn", QStringLiteral("CarriageReturn:"), form, frame);
    m_clear = makeField("txtDisplayClear", QStringLiteral("Display clear:"), form, frame);
    m_portSettings =
        makeField("txtPortSettings", QStringLiteral("Anschluss - Einstellungen:"), form, frame);

    m_newProfile = makeButton(QStringLiteral("neue Einstellungen erstellen"), "cmdNew", this);
    m_saveNewProfile =
        makeButton(QStringLiteral("neue Einstellungen speichern"), "cmdNewSave", this);
    m_save = makeButton(QStringLiteral("speichern"), "cmdSave", this);
    m_cancel = makeButton(QStringLiteral("abbrechen"), "cmdCancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newProfile);
    buttons->addWidget(m_saveNewProfile);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);

    connect(m_load, &QPushButton::clicked, this, &DisplaySettingsWindow::loadChosenProfile);
    connect(m_save, &QPushButton::clicked, this, &DisplaySettingsWindow::save);
    connect(m_newProfile, &QPushButton::clicked, this, &DisplaySettingsWindow::startNewProfile);
    connect(m_saveNewProfile, &QPushButton::clicked, this, &DisplaySettingsWindow::saveNewProfile);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // Typing a name after the red hint starts afresh.
    connect(m_newName, &QLineEdit::textEdited, this, [this] { markNameField(false); });

    // Opening: the profiles in file order, the one last chosen selected and shown. A profile
    // that is not in the file shows the codes in use, so saving never loses them.
    const QString chosen = m_profiles.chosen();
    // Has to run before the fields are filled, because the selection it leaves decides between the
    // profile's codes and the current ones.
    fillProfiles(chosen);
    if (m_profileList->currentIndex() >= 0)
        setFields(m_profiles.profile(m_profileList->currentText()));
    else
        setFields(m_profiles.current());
    // Set apart from the codes: neither DisplayCodes nor setFields() covers the port settings, so
    // changing the profile leaves this field as it is.
    m_portSettings->setText(m_profiles.portSettings());
    showProfileList(true);
}

QString DisplaySettingsWindow::emptyNameText() {
    return QStringLiteral("Setzen Sie bitte die Name der Einstellungen ein!");
}

// Takes the texts exactly as typed, without trimming or checking them, since blanks can be part of
// a code string.
DisplayCodes DisplaySettingsWindow::fields() const {
    DisplayCodes c;
    c.initializes1 = m_init1->text();
    c.initializes2 = m_init2->text();
    c.linefeed = m_linefeed->text();
    c.carriageReturn = m_carriageReturn->text();
    c.displayClear = m_clear->text();
    return c;
}

void DisplaySettingsWindow::setFields(const DisplayCodes& codes) {
    m_init1->setText(codes.initializes1);
    m_init2->setText(codes.initializes2);
    m_linefeed->setText(codes.linefeed);
    m_carriageReturn->setText(codes.carriageReturn);
    m_clear->setText(codes.displayClear);
}

// isHidden() reports what was set on the field itself. isVisible() would also be false while the
// whole window is not shown yet.
bool DisplaySettingsWindow::isCreatingProfile() const {
    return !m_newName->isHidden();
}

void DisplaySettingsWindow::fillProfiles(const QString& select) {
    m_profileList->clear();
    m_profileList->addItems(m_profiles.names());
    // findText() gives -1 for an unknown name, which clears the selection. This matters because
    // filling an empty combo box selects its first entry by itself.
    m_profileList->setCurrentIndex(
        m_profileList->findText(select, Qt::MatchFixedString)); // any letter case
}

// The list with its two buttons and the name field with its save button replace each other. The
// buttons for saving and cancelling are not touched.
void DisplaySettingsWindow::showProfileList(bool list) {
    m_profileList->setVisible(list);
    m_load->setVisible(list);
    m_newProfile->setVisible(list);
    m_newName->setVisible(!list);
    m_saveNewProfile->setVisible(!list);
}

void DisplaySettingsWindow::markNameField(bool red, const QString& text) {
    TouchStyle::markField(m_newName, red ? QColor(Qt::red) : QColor(), Qt::white);
    // saveNewProfile() reads this property to tell the hint from a typed name. Setting the text
    // below does not clear the mark, because textEdited is sent only for input by the user.
    m_newName->setProperty("invalid", red);
    // Without red the text stays, so the first key typed after a hint takes away the colour but
    // not the characters.
    if (red)
        m_newName->setText(text);
}

void DisplaySettingsWindow::loadChosenProfile() {
    if (m_profileList->currentIndex() < 0)
        return;
    // Replaces the codes in the fields, including edits not saved yet; nothing is written here.
    setFields(m_profiles.profile(m_profileList->currentText()));
}

void DisplaySettingsWindow::save() {
    // With no profile selected, the name passed is empty. After a failure the window stays open
    // and the input is kept for another try.
    if (!m_profiles.save(m_profileList->currentText(), fields(), m_portSettings->text())) {
        m_prompts.inform(kTitle,
                         QStringLiteral("Die Einstellungen konnten nicht gespeichert "
                                        "werden."),
                         PromptService::Icon::Error);
        return;
    }
    close();
}

void DisplaySettingsWindow::startNewProfile() {
    // An empty DisplayCodes clears the five code fields; the port settings keep their text.
    setFields({});
    m_newName->clear();
    // Removes a mark left from an earlier attempt, which would make saveNewProfile() take the next
    // name for the hint.
    markNameField(false);
    showProfileList(false);
    m_newName->setFocus();
}

void DisplaySettingsWindow::saveNewProfile() {
    // Blanks around the name are cut off, so a name of blanks only reaches create() as an empty
    // one.
    const QString name = m_newName->text().trimmed();
    // The hint left in the field is no name.
    const bool hint = m_newName->property("invalid").toBool();
    // With the hint in the field create() is not called at all, so the hint text cannot become the
    // name of a profile.
    const auto result =
        hint ? DisplayProfiles::NewProfile::EmptyName : m_profiles.create(name, fields());
    switch (result) {
    case DisplayProfiles::NewProfile::EmptyName:
        markNameField(true, emptyNameText());
        return;
    case DisplayProfiles::NewProfile::InvalidName:
        // The message takes the place of the typed name in the field, unlike the cases below,
        // which use a prompt and leave the name there to be changed.
        markNameField(
            true, QStringLiteral("Der Name darf keine eckigen Klammern und kein \";\" enthalten!"));
        return;
    case DisplayProfiles::NewProfile::Exists:
        m_prompts.inform(kTitle,
                         QStringLiteral("Einstellungen mit dem Namen \"") + name +
                             QStringLiteral("\" gibt es bereits."),
                         PromptService::Icon::Warning);
        return;
    case DisplayProfiles::NewProfile::NotWritten:
        m_prompts.inform(kTitle,
                         QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."),
                         PromptService::Icon::Error);
        return;
    case DisplayProfiles::NewProfile::Created:
        break;
    }
    markNameField(false);
    // The list is read again so that it contains the new profile, and the fields then show it as
    // DisplayProfiles returns it. Only after that does the window go back to the list mode.
    fillProfiles(name);
    setFields(m_profiles.profile(name));
    showProfileList(true);
}

void DisplaySettingsWindow::closeEvent(QCloseEvent* event) {
    // Null when no widget was given or when it is gone already. This runs however the window is
    // closed, be it by save(), the cancel button or the title bar, so the opener does not stay
    // disabled.
    if (m_reenable)
        m_reenable->setEnabled(true);
    event->accept();
}
