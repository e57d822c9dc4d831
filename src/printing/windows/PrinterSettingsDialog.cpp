/*
 * Lets the user edit the printer settings of one slot and keep them as named profiles. The editor
 * object holds the values and does the loading and storing; the dialog only carries them to and
 * fro, with showFields() from editor to widgets and takeFields() back. Each action therefore takes
 * the fields first, calls the editor, and then shows the fields again where the editor may have
 * changed them. The dialog has two layouts, one to pick a profile and one to name a new one, and
 * setNewProfileMode() switches between them.
 */
#include "printing/windows/PrinterSettingsDialog.h"

#include "ui/windows/SingleLineFields.h"
#include "ui/windows/TouchStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption.trimmed());
    // Push buttons in a dialog are auto-default otherwise, and Enter in a text field would then
    // click one of them.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(const char* name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    return e;
}

// Each entry carries its number as item data, so selectValue() and takeFields() work with that
// number and the row order is free to change.
QComboBox* list(const char* name, const QString& accessible,
                const QList<QPair<QString, int>>& entries, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(accessible);
    for (const auto& e : entries)
        c->addItem(e.first, e.second);
    return c;
}

void selectValue(QComboBox* c, int value) {
    const int i = c->findData(value);
    // A value that is not in the list shows the first entry, and takeFields() then reads that
    // entry's number. A logo width of 0, for example, selects the entry with 1 and comes back as
    // 1.
    c->setCurrentIndex(i >= 0 ? i : 0);
}
} // namespace

PrinterSettingsDialog::PrinterSettingsDialog(Session& session, int slot, QWidget* parent)
    : QDialog(parent), m_editor(session, slot) {
    setObjectName(QStringLiteral("of_frmPortSettings"));
    TouchStyle::apply(this);
    setWindowTitle(QStringLiteral(" Tarvel TSE ::: Drucker - Einstellungen"));
    setAccessibleName(QStringLiteral("Drucker - Einstellungen"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    build();
    SingleLineFields::install(this);
    // The widgets exist since build(), but they stay empty until the editor has loaded the slot
    // and showFields() has copied its fields over.
    m_editor.load();
    // Nothing is selected at the start, so the OK button has no effect until the user picks a
    // profile.
    fillProfiles(QString());
    showFields();
    setNewProfileMode(false);
    const QString note = m_editor.substitutionNote();
    m_substitutionNote->setText(note);
    m_substitutionNote->setVisible(!note.isEmpty());
}

// exec() blocks until the dialog is closed, so the dialog can live on the stack here; the session
// has to last for the whole call.
void PrinterSettingsDialog::editSlot(Session& session, int slot, QWidget* parent) {
    PrinterSettingsDialog dialog(session, slot, parent);
    dialog.exec();
}

// Creates the widgets that the other methods use through the members, so it has to run before any
// of them. The signals are connected last, when all the widgets they touch exist.
void PrinterSettingsDialog::build() {
    auto* frame = new QGroupBox(QStringLiteral("Drucker-Einstellungen"), this);
    frame->setObjectName(QStringLiteral("fraDrucker"));

    m_profiles = new QComboBox(frame);
    m_profiles->setObjectName(QStringLiteral("cboxBonprinter"));
    m_profiles->setAccessibleName(QStringLiteral("Druckereinstellungen"));
    m_loadProfile = button(QStringLiteral("OK"), "cmdLoadSettings", frame);
    m_loadProfile->setAccessibleName(QStringLiteral("Einstellungen laden"));
    m_newProfile = button(QStringLiteral("neue Einstellungen erstellen"), "cmdNewSettings", frame);
    m_newName = field("txtNewPrinterName", QStringLiteral("Name der Einstellungen"), frame);
    m_saveNewProfile =
        button(QStringLiteral("neue Einstellungen speichern"), "cmdSaveNewSettings", frame);
    // This row holds the widgets of both layouts side by side; setNewProfileMode() shows one set
    // and hides the other.
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(m_profiles, 1);
    profileRow->addWidget(m_loadProfile);
    profileRow->addWidget(m_newName, 1);
    profileRow->addWidget(m_saveNewProfile);
    profileRow->addWidget(m_newProfile);

    m_initializes = field("txtInitializes", QStringLiteral("Initialisierung"), frame);
    m_linefeed = field("txtLinefeed", QStringLiteral("Zeilenvorschub"), frame);
    m_cut = field("txtCut", QStringLiteral("Papierschnitt"), frame);
    m_draw = field("txtDraw", QStringLiteral("Kassenlade öffnen"), frame);
    m_font = field("txtFont", QStringLiteral("Schrift"), frame);
    m_titleFont = field("txtTitleFont", QStringLiteral("Titelschrift"), frame);
    m_paper = field("txtPaper", QStringLiteral("Papierbreite"), frame);
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(m_paper);
    paperRow->addWidget(new QLabel(QStringLiteral("mm"), frame));
    paperRow->addStretch();
    auto* codes = new QFormLayout;
    codes->addRow(QStringLiteral("Initialisierung:"), m_initializes);
    codes->addRow(QStringLiteral("Zeilenvorschub:"), m_linefeed);
    codes->addRow(QStringLiteral("Papierschnitt:"), m_cut);
    codes->addRow(QStringLiteral("Kassenlade öffnen:"), m_draw);
    codes->addRow(QStringLiteral("Schrift:"), m_font);
    codes->addRow(QStringLiteral("Titelschrift:"), m_titleFont);
    codes->addRow(QStringLiteral("Papierbreite:"), paperRow);

    // Logo: a bit image stored in the printer, or printer graphics by key codes.
    m_optStored = new QRadioButton(QStringLiteral("      WINDOWS - Treiber "), frame);
    m_optStored->setObjectName(QStringLiteral("optWindowsLogo"));
    m_optStored->setAccessibleName(QStringLiteral("WINDOWS - Treiber"));
    m_storedFrame = new QGroupBox(frame);
    m_storedFrame->setObjectName(QStringLiteral("fraWindowsLogo"));
    // The list offers 0 for no logo and then 1 to 255.
    QList<QPair<QString, int>> numbers{{QStringLiteral("kein"), 0}};
    for (int n = 1; n <= 255; ++n)
        numbers.append({QString::number(n), n});
    m_logo = list("ComboLogo", QStringLiteral("Logo-Nummer"), numbers, m_storedFrame);
    m_logoPrintMode = list("ComboLogoDruck", QStringLiteral("Logo-Druckart"),
                           {{QStringLiteral("Normal"), 0},
                            {QStringLiteral("doppelte Breite"), 1},
                            {QStringLiteral("doppelte Höhe"), 2},
                            {QStringLiteral("Vierfach"), 3}},
                           m_storedFrame);
    auto* storedForm = new QFormLayout(m_storedFrame);
    storedForm->addRow(QStringLiteral("Logo-Nummer:"), m_logo);
    storedForm->addRow(QStringLiteral("Druckart:"), m_logoPrintMode);

    // Both radio buttons are direct children of the same frame, which makes Qt treat them as
    // exclusive. Moved into their own group boxes, they could both be checked at once.
    m_optGraphics = new QRadioButton(QStringLiteral("      EPSON - Treiber "), frame);
    m_optGraphics->setObjectName(QStringLiteral("optEpsonLogo"));
    m_optGraphics->setAccessibleName(QStringLiteral("EPSON - Treiber"));
    m_graphicsFrame = new QGroupBox(frame);
    m_graphicsFrame->setObjectName(QStringLiteral("fraEpsonLogo"));
    m_logoCode1 = field("txtLogoCode1", QStringLiteral("Schlüssel 1"), m_graphicsFrame);
    m_logoCode2 = field("txtLogoCode2", QStringLiteral("Schlüssel 2"), m_graphicsFrame);
    auto* graphicsForm = new QFormLayout(m_graphicsFrame);
    graphicsForm->addRow(QStringLiteral("Schlüssel 1:"), m_logoCode1);
    graphicsForm->addRow(QStringLiteral("Schlüssel 2:"), m_logoCode2);

    // Width and height belong to the outer frame and not to either logo group, so they stay
    // enabled whichever kind of logo is chosen.
    m_logoWidth = list(
        "ComboLogoWidth", QStringLiteral("Logo-Breite"),
        {{QStringLiteral("normale Breite"), 1}, {QStringLiteral("doppelte Breite"), 2}}, frame);
    m_logoHeight =
        list("ComboLogoHeight", QStringLiteral("Logo-Höhe"),
             {{QStringLiteral("normale Höhe"), 1}, {QStringLiteral("doppelte Höhe"), 2}}, frame);
    auto* magnification = new QHBoxLayout;
    magnification->addWidget(m_logoWidth);
    magnification->addWidget(m_logoHeight);
    auto* note = new QLabel(QStringLiteral("Das Logo wird mit dem Werkzeug des Druckerherstellers "
                                           "in den Drucker geladen; hier wird nur gewählt, "
                                           "welches gespeicherte Logo gedruckt wird."),
                            frame);
    note->setWordWrap(true);

    auto* logos = new QGridLayout;
    logos->addWidget(m_optStored, 0, 0);
    logos->addWidget(m_optGraphics, 0, 1);
    logos->addWidget(m_storedFrame, 1, 0);
    logos->addWidget(m_graphicsFrame, 1, 1);
    logos->addLayout(magnification, 2, 0, 1, 2);
    logos->addWidget(note, 3, 0, 1, 2);

    // Said where the printer is set up, since the receipts then print umlauts unmapped.
    m_substitutionNote = new QLabel(frame);
    m_substitutionNote->setObjectName(QStringLiteral("lblSonderzeichen"));
    m_substitutionNote->setWordWrap(true);
    m_substitutionNote->setProperty("warning", true);

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_substitutionNote);
    frameLayout->addLayout(profileRow);
    frameLayout->addLayout(codes);
    frameLayout->addLayout(logos);

    auto* saveButton = button(QStringLiteral("speichern"), "cmdSave", this);
    auto* cancelButton = button(QStringLiteral("abbrechen"), "cmdCancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(m_loadProfile, &QPushButton::clicked, this, &PrinterSettingsDialog::loadProfile);
    connect(m_newProfile, &QPushButton::clicked, this, &PrinterSettingsDialog::startNewProfile);
    connect(m_saveNewProfile, &QPushButton::clicked, this, &PrinterSettingsDialog::saveNewProfile);
    connect(saveButton, &QPushButton::clicked, this, &PrinterSettingsDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the choice toggles both buttons, so the slot runs twice; it only reads the current
    // state, and the repeat does no harm.
    connect(m_optStored, &QRadioButton::toggled, this, &PrinterSettingsDialog::logoKindChanged);
    connect(m_optGraphics, &QRadioButton::toggled, this, &PrinterSettingsDialog::logoKindChanged);
}

// Rebuilds the list from the editor and selects the given name, ignoring case and outer blanks: "
// theke " finds "Theke". An empty or unknown name leaves nothing selected.
void PrinterSettingsDialog::fillProfiles(const QString& select) {
    m_profiles->clear();
    m_profiles->addItems(m_editor.profileNames());
    int index = -1;
    for (int i = 0; i < m_profiles->count() && !select.isEmpty(); ++i)
        if (m_profiles->itemText(i).compare(select.trimmed(), Qt::CaseInsensitive) == 0)
            index = i;
    // Needed even for -1, because a combo box selects its first entry by itself when an empty list
    // is filled.
    m_profiles->setCurrentIndex(index);
}

// Copies the editor's fields into the widgets and overwrites whatever was typed there, so callers
// run takeFields() first if the input still matters. A new field has to be added here and in
// takeFields() alike, or it is lost on the way.
void PrinterSettingsDialog::showFields() {
    const PrinterSettingsEditor::Fields& f = m_editor.fields();
    m_cut->setText(f.cut);
    m_draw->setText(f.draw);
    m_font->setText(f.font);
    m_titleFont->setText(f.titleFont);
    m_initializes->setText(f.initializes);
    m_linefeed->setText(f.linefeed);
    m_paper->setText(f.paper);
    m_logoCode1->setText(f.logoCode1);
    m_logoCode2->setText(f.logoCode2);
    selectValue(m_logo, f.logoNumber);
    selectValue(m_logoPrintMode, f.logoPrintMode);
    selectValue(m_logoWidth, f.logoWidth);
    selectValue(m_logoHeight, f.logoHeight);
    const bool graphics = f.logoKind == PrinterSettingsEditor::LogoKind::PrinterGraphics;
    m_optGraphics->setChecked(graphics);
    // Both calls are needed. Qt ignores unchecking the checked button of an exclusive pair, so
    // going back to the stored image works only by checking this one, which in turn releases the
    // other.
    m_optStored->setChecked(!graphics);
    // Called directly as well, because toggled() is not sent when the choice stays as it was.
    logoKindChanged();
}

void PrinterSettingsDialog::takeFields() {
    // A reference into the editor, so the assignments below change its fields in place.
    PrinterSettingsEditor::Fields& f = m_editor.fields();
    f.cut = m_cut->text();
    f.draw = m_draw->text();
    f.font = m_font->text();
    f.titleFont = m_titleFont->text();
    f.initializes = m_initializes->text();
    f.linefeed = m_linefeed->text();
    f.paper = m_paper->text();
    f.logoCode1 = m_logoCode1->text();
    f.logoCode2 = m_logoCode2->text();
    // The numbers come from the item data, not from the row; selectValue() has made sure that some
    // entry is selected.
    f.logoNumber = m_logo->currentData().toInt();
    f.logoPrintMode = m_logoPrintMode->currentData().toInt();
    f.logoWidth = m_logoWidth->currentData().toInt();
    f.logoHeight = m_logoHeight->currentData().toInt();
    f.logoKind = m_optGraphics->isChecked() ? PrinterSettingsEditor::LogoKind::PrinterGraphics
                                            : PrinterSettingsEditor::LogoKind::StoredImage;
}

// Disables the group that does not apply. Its contents stay, and takeFields() reads both groups,
// so switching to the other kind and back loses no input.
void PrinterSettingsDialog::logoKindChanged() {
    const bool graphics = m_optGraphics->isChecked();
    m_graphicsFrame->setEnabled(graphics);
    m_storedFrame->setEnabled(!graphics);
}

void PrinterSettingsDialog::loadProfile() {
    // Copied before fillProfiles() clears the list that the name comes from.
    const QString name = m_profiles->currentText();
    if (m_profiles->currentIndex() < 0 || name.isEmpty())
        return;
    // Hands the typed values to the editor before it loads, since showFields() below replaces
    // everything in the widgets with the editor's state.
    takeFields();
    m_editor.loadProfile(name);
    // The list is rebuilt from the editor's names, which drops the selection, so the loaded
    // profile is selected again by name.
    fillProfiles(name);
    showFields();
}

void PrinterSettingsDialog::save() {
    // The editor knows nothing of what was typed since the last transfer; without this step it
    // would save the old values.
    takeFields();
    m_editor.save();
}

// Swaps the profile list with its two buttons for the name field with its save button, or back.
// Leaving the naming layout also clears the name, its colour and any message, so that the next new
// profile does not start with the remains of a failed attempt.
void PrinterSettingsDialog::setNewProfileMode(bool on) {
    m_newProfile->setVisible(!on);
    m_profiles->setVisible(!on);
    m_loadProfile->setVisible(!on);
    m_newName->setVisible(on);
    m_saveNewProfile->setVisible(on);
    if (!on) {
        m_newName->clear();
        TouchStyle::markField(m_newName, QColor());
        m_newName->setPlaceholderText(QString());
    }
}

// The layout switches first, so the name field is visible by the time it gets the focus. The typed
// values go to the editor before it clears its fields for the profile, and showFields() then
// brings the cleared state into the widgets.
void PrinterSettingsDialog::startNewProfile() {
    setNewProfileMode(true);
    takeFields();
    m_editor.clearForProfile();
    showFields();
    m_newName->setFocus();
}

// Reports a refused name inside the name field itself. The refused text is dropped, because a
// placeholder shows only while the field is empty, and the focus returns there for another try.
void PrinterSettingsDialog::markName(const QString& message) {
    // The hint stands in the field as a placeholder, so it never becomes the profile's name.
    m_newName->clear();
    TouchStyle::markField(m_newName, QColor(0xFF, 0x80, 0x80));
    m_newName->setPlaceholderText(message);
    m_newName->setFocus();
}

// Creates a profile from the typed values under the typed name. Every result but Created returns
// early, which leaves the naming layout and the typed settings as they are, so the user can
// correct them and save again.
void PrinterSettingsDialog::saveNewProfile() {
    takeFields();
    // Trimmed and copied here, because both markName() and the return to the normal layout clear
    // the field.
    const QString name = m_newName->text().trimmed();
    switch (m_editor.createProfile(name)) {
    case PrinterProfiles::CreateResult::EmptyName:
        markName(QStringLiteral("Setzen Sie bitte die Name der Einstellungen ein!"));
        return;
    case PrinterProfiles::CreateResult::InvalidName:
        markName(QStringLiteral("Der Name darf keine eckigen Klammern und kein \";\" enthalten!"));
        return;
    case PrinterProfiles::CreateResult::InvalidValue:
        return; // the editor has said which field cannot be stored
    case PrinterProfiles::CreateResult::Exists:
        return; // nothing saved; the dialog stays in the new-profile layout
    case PrinterProfiles::CreateResult::WriteFailed:
        markName(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."));
        return;
    case PrinterProfiles::CreateResult::Created:
        break;
    }
    // Reached only after Created: the list is read again so that it can offer the new profile,
    // which is selected, and the dialog goes back to the normal layout.
    fillProfiles(name);
    showFields();
    setNewProfileMode(false);
}
