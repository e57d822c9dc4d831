/*
 * Edits the program's look and the company data on two tabs, with m_settings holding the values
 * between the database side and the widgets. The constructor builds both tabs, loads m_settings
 * and copies it into the widgets with showFields; takeFields copies the widgets back before a
 * save. Colours are the exception: chooseColour writes them straight into m_settings, and only the
 * button's background shows them. A save takes in the widgets of both tabs but calls only the save
 * method of the tab that is open. Clicks and focus in the company fields also aim the on-screen
 * keyboard, if the session has one.
 */
#include "office/windows/ProgramSettingsWindow.h"

#include "foundation/PromptService.h"
#include "foundation/ScreenKeyboard.h"
#include "foundation/Session.h"
#include "ui/WindowsColour.h"
#include "ui/windows/SettingsPage.h"
#include "ui/windows/TouchStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using F = ProgramSettings::Field;

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    return l;
}

// The labels are not set as buddies of their fields, so each field gets its own accessible name
// here for screen readers. The object name is read as Latin-1, so it should stay plain ASCII.
QLineEdit* lineEdit(const char* name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    return e;
}

} // namespace

// Both tabs must be built before showFields, because it writes to each widget without a null
// check.
ProgramSettingsWindow::ProgramSettingsWindow(Session& session, StatusTexts status, QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(session), m_status(std::move(status)) {
    setObjectName(QStringLiteral("of_frmSettProgramm"));
    setWindowTitle(QStringLiteral("Programm - Einstellungen"));
    setAccessibleName(windowTitle());
    m_page = SettingsPage::fill(this, session.home);
    m_page->addTab(QStringLiteral("Darstellung"), QStringLiteral("cmdDarstellung"), buildLook(),
                   QStringLiteral("frmDarstellung"));
    m_page->addTab(QStringLiteral("Firmendaten"), QStringLiteral("cmdFirmendaten"), buildCompany(),
                   QStringLiteral("frmFirmendaten"));
    // Connected before showTab below, so that a tabShown signal sent by that first call already
    // reaches the status texts.
    connect(m_page, &SettingsPage::tabShown, this, &ProgramSettingsWindow::tabShown);
    connect(m_page->saveButton(), &QPushButton::clicked, this, &ProgramSettingsWindow::save);

    m_settings.load();
    showFields();
    m_page->showTab(1);
    // Only the company fields are watched; the fields of the look tab are not in m_fields and do
    // not aim the keyboard through the filter.
    for (QLineEdit* e : m_fields)
        e->installEventFilter(this);
    // Typing into Land or Telefon (also by the keyboard) keeps it aimed there.
    for (QLineEdit* e : {field(F::Land), field(F::Telefon)})
        connect(e, &QLineEdit::textChanged, this, [this, e] { aimKeyboard(e); });
}

void ProgramSettingsWindow::aimKeyboard(QObject* field) {
    // The session may have no on-screen keyboard, and then nothing happens.
    if (m_session.keyboard)
        m_session.keyboard->aimAt(field);
}

// A mouse press aims the keyboard at whichever watched field was hit, but gaining focus does so
// only for Firma; moving to another field with the Tab key leaves the aim where it was. Events are
// always passed on.
bool ProgramSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::FocusIn && watched == field(F::Firma)))
        aimKeyboard(watched);
    return QWidget::eventFilter(watched, event);
}

QColor ProgramSettingsWindow::missingColour() {
    return WindowsColour::fromNumber(12632319);
}

// Builds the look tab without values; showFields fills them in later. The counter r is the current
// grid row and is raised at the last cell of each row, so a new cell must be added before that
// increment.
QWidget* ProgramSettingsWindow::buildLook() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    int r = 0;
    m_colour2 = new QPushButton(QStringLiteral("Farbauswahl"), w);
    m_colour2->setObjectName(QStringLiteral("cmdColor2"));
    m_colour2->setAccessibleName(QStringLiteral("Farbauswahl Hintergrundfarbe"));
    g->addWidget(label(QStringLiteral("Hintergrundfarbe"), w), r, 0);
    g->addWidget(m_colour2, r++, 1);
    m_colour = new QPushButton(QStringLiteral("Farbauswahl"), w);
    m_colour->setObjectName(QStringLiteral("cmdColor"));
    m_colour->setAccessibleName(QStringLiteral("Farbauswahl Programm-Oberfläche"));
    g->addWidget(label(QStringLiteral("Programm-Oberfläche"), w), r, 0);
    g->addWidget(m_colour, r++, 1);
    // The address of the stored colour is taken at the click, not when connecting, so it points
    // into the look that m_settings holds at that moment.
    connect(m_colour, &QPushButton::clicked, this,
            [this] { chooseColour(m_colour, &m_settings.look().programColour); });
    connect(m_colour2, &QPushButton::clicked, this,
            [this] { chooseColour(m_colour2, &m_settings.look().background); });

    m_resolution = new QComboBox(w);
    m_resolution->setObjectName(QStringLiteral("ComboAufloesung"));
    m_resolution->setAccessibleName(QStringLiteral("Programm - Größe"));
    // The position of an entry is the stored value: the second entry is stored as 1. Reordering or
    // inserting entries changes the meaning of settings already saved, and a fourth entry also
    // needs the upper limit in showFields raised.
    m_resolution->addItems({QStringLiteral("automatisch, abhängig von Bildschirmauflösung"),
                            QStringLiteral("Bildschirmauflösung - 800 x 600   (12 Zoll)"),
                            QStringLiteral("Bildschirmauflösung - 1024 x 768 (ab 15 Zoll)")});
    g->addWidget(label(QStringLiteral("Programm - Größe"), w), r, 0);
    g->addWidget(m_resolution, r++, 1, 1, 3);

    g->addWidget(label(QStringLiteral("Artikeltasten"), w), r, 0);
    g->addWidget(label(QStringLiteral("(Standard: 40 Artikeltasten - 4 x 10)"), w), r++, 1, 1, 3);
    m_columns = lineEdit("txtArtTasteWidth", QStringLiteral("Spaltenzahl"), w);
    m_rows = lineEdit("txtArtTasteHeight", QStringLiteral("Zeilenzahl"), w);
    g->addWidget(label(QStringLiteral("Spaltenzahl:"), w), r, 0);
    g->addWidget(m_columns, r, 1);
    g->addWidget(label(QStringLiteral("Zeilenzahl:"), w), r, 2);
    g->addWidget(m_rows, r++, 3);

    m_buttonFont = lineEdit("txtFontTaste", QStringLiteral("Schrift - Größe Tasten"), w);
    g->addWidget(label(QStringLiteral("Schrift - Größe:"), w), r, 0);
    auto* tasten = label(QStringLiteral("Tasten"), w);
    g->addWidget(tasten, r, 1);
    g->addWidget(m_buttonFont, r, 2);
    // The list font is kept and stored back unchanged; nothing shows it.
    m_textFont = lineEdit("txtFontListe", QStringLiteral("Liste"), w);
    m_textFont->hide();
    auto* liste = label(QStringLiteral("Liste"), w);
    liste->setObjectName(QStringLiteral("lblFontListe"));
    liste->hide();
    g->addWidget(liste, r, 3);
    g->addWidget(m_textFont, r++, 4);

    m_currency = lineEdit("txtSmCurrency", QStringLiteral("Basiswährung"), w);
    g->addWidget(label(QStringLiteral("Basiswährung:"), w), r, 0);
    g->addWidget(m_currency, r++, 1);
    // The free row below the last one and the unused column 5 take up the spare space, so the
    // fields stay together at the top left.
    g->setRowStretch(r, 1);
    g->setColumnStretch(5, 1);
    return w;
}

// Builds the company tab from a table of rows and fills m_fields by Field value and m_checks by
// row number. Each Field below kFieldCount needs a place in the table, and the number of rows must
// match kLineCount, because showFields and takeFields go through both arrays completely.
QWidget* ProgramSettingsWindow::buildCompany() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    int r = 0;
    g->addWidget(label(QStringLiteral("mit * gekennzeichnete Felder sind Pflichtfelder"), w), r++,
                 0, 1, 4);
    struct Row {
        const char* caption;
        QList<F> fields;
        QList<const char*> names;
        const char* hint;
    };
    // The row order decides which entry of the stored checked values a box belongs to, so moving a
    // row moves its tick to other data. PLZ and Ort share one row and one box, which gives eleven
    // fields but ten boxes.
    const QList<Row> rows = {
        {"Firma *:", {F::Firma}, {"txtFirma"}, nullptr},
        {"Inhaber:", {F::Inhaber}, {"txtInhaber"}, nullptr},
        {"Straße*:", {F::Strasse}, {"txtStrasse"}, nullptr},
        {"PLZ*/Ort*:", {F::Plz, F::Ort}, {"txtPLZ", "txtOrt"}, nullptr},
        {"Land*:", {F::Land}, {"txtLand"}, "Deutschland - DEU"},
        {"Telefon:", {F::Telefon}, {"txtTelefon"}, nullptr},
        {"Fax:", {F::Fax}, {"txtFax"}, nullptr},
        {"E-Mail:", {F::Email}, {"txtEmail"}, nullptr},
        {"Steuernummer*:", {F::Steuernr}, {"txtSteuernr"}, "z.B. 111/222/33333"},
        {"USTID*: ", {F::UstId}, {"txtUStID"}, "z.B. DE444444444"},
    };
    // The note above took grid row 0, so the ten table rows land in grid rows 1 to 10, and r is 11
    // when the box for all of them is placed.
    for (int i = 0; i < rows.size(); ++i, ++r) {
        const Row& row = rows.at(i);
        // The captions contain umlauts or ß in plain char literals, so they have to be read as
        // UTF-8.
        const QString caption = QString::fromUtf8(row.caption);
        g->addWidget(label(caption, w), r, 0);
        auto* box = new QHBoxLayout;
        for (int k = 0; k < row.fields.size(); ++k) {
            // The field's name is the caption without its marks: "Steuernummer*:" becomes
            // "Steuernummer", and "USTID*: " becomes "USTID" once trimmed. Two fields in one row
            // would get the same name, so they use their settings key instead.
            QString accessible = caption;
            accessible.remove(QLatin1Char('*')).remove(QLatin1Char(':'));
            if (row.fields.size() > 1)
                accessible = ProgramSettings::keyOf(row.fields.at(k));
            auto* e = lineEdit(row.names.at(k), accessible.trimmed(), w);
            m_fields[static_cast<size_t>(row.fields.at(k))] = e;
            // The postcode gets a quarter of the shared row and the town the rest, from the
            // stretch factors 1 and 3.
            box->addWidget(e, row.fields.at(k) == F::Plz ? 1 : 3);
        }
        g->addLayout(box, r, 1);
        if (row.hint)
            g->addWidget(label(QString::fromUtf8(row.hint), w), r, 2);
        auto* check = new QCheckBox(w);
        // Box names count from 1 while m_checks counts from 0: the box in the PLZ/Ort row is
        // Check4 at index 3.
        check->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        check->setAccessibleName(caption.trimmed() + QStringLiteral(" übernehmen"));
        m_checks[static_cast<size_t>(i)] = check;
        g->addWidget(check, r, 3);
    }
    m_all = new QCheckBox(QStringLiteral("  alle"), w);
    m_all->setObjectName(QStringLiteral("chbAdressesave"));
    m_all->setAccessibleName(QStringLiteral("alle"));
    // clicked fires only when the user operates the box. It is a one-way switch: ticking single
    // rows does not change it, and its own state is neither loaded nor saved.
    connect(m_all, &QCheckBox::clicked, this, &ProgramSettingsWindow::allChecked);
    g->addWidget(m_all, r, 3);
    g->addWidget(label(QStringLiteral("Die markierten Daten für Bonkopfzeile und Berichte "
                                      "übernehmen"),
                       w),
                 r++, 1, 1, 2);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    return w;
}

// A stored text that cannot be read as a colour gives an invalid QColor, and the empty style sheet
// then returns the button to its normal look.
void ProgramSettingsWindow::paintColourButton(QPushButton* button, const QString& stored) {
    const QColor c = WindowsColour::fromText(stored, QColor());
    button->setStyleSheet(c.isValid() ? QStringLiteral("background-color: %1;").arg(c.name())
                                      : QString());
}

// Changes only the value in memory behind the pointer; it is written when the look is saved. The
// pointer must refer to the look in m_settings, because takeFields does not collect colours.
void ProgramSettingsWindow::chooseColour(QPushButton* button, QString* stored) {
    const QColor chosen = m_session.prompts->chooseColour(QStringLiteral("Farbauswahl"));
    if (!chosen.isValid())
        return; // cancelled: the button keeps its colour
    *stored = WindowsColour::toText(chosen);
    paintColourButton(button, *stored);
}

// Copies m_settings into the widgets and overwrites whatever was typed, so it belongs after a
// load.
void ProgramSettingsWindow::showFields() {
    const ProgramSettings::Look& look = m_settings.look();
    paintColourButton(m_colour, look.programColour);
    paintColourButton(m_colour2, look.background);
    bool ok = false;
    // A text that is no number leaves ok false. So " 2 " selects the third entry, while "3", "-1"
    // or "abc" selects none.
    const int index = look.screenResolution.trimmed().toInt(&ok);
    // A stored size other than the three entries shows none and is stored back unchanged.
    m_resolution->setCurrentIndex(ok && index >= 0 && index <= 2 ? index : -1);
    m_columns->setText(look.columns);
    m_rows->setText(look.rows);
    m_buttonFont->setText(look.buttonFont);
    m_textFont->setText(look.textFont);
    m_currency->setText(look.currency);
    const ProgramSettings::Company& c = m_settings.company();
    for (int f = 0; f < ProgramSettings::kFieldCount; ++f)
        m_fields[static_cast<size_t>(f)]->setText(c.values[static_cast<size_t>(f)]);
    for (int i = 0; i < ProgramSettings::kLineCount; ++i)
        m_checks[static_cast<size_t>(i)]->setChecked(c.checked[static_cast<size_t>(i)]);
}

// The reverse of showFields; a value added to one must be added to the other or it is lost or
// never shown. The texts are taken exactly as typed, without trimming or checking.
void ProgramSettingsWindow::takeFields() {
    ProgramSettings::Look& look = m_settings.look();
    // With no entry selected the stored text is left alone, which is what keeps an unknown size
    // through a save.
    if (m_resolution->currentIndex() >= 0)
        look.screenResolution = QString::number(m_resolution->currentIndex());
    look.columns = m_columns->text();
    look.rows = m_rows->text();
    look.buttonFont = m_buttonFont->text();
    look.textFont = m_textFont->text();
    look.currency = m_currency->text();
    ProgramSettings::Company& c = m_settings.company();
    for (int f = 0; f < ProgramSettings::kFieldCount; ++f)
        c.values[static_cast<size_t>(f)] = m_fields[static_cast<size_t>(f)]->text();
    for (int i = 0; i < ProgramSettings::kLineCount; ++i)
        c.checked[static_cast<size_t>(i)] = m_checks[static_cast<size_t>(i)]->isChecked();
}

void ProgramSettingsWindow::tabShown(int number) {
    if (m_status)
        m_status(QStringLiteral("Einstellungen"),
                 number == 1 ? QStringLiteral("Darstellung") : QStringLiteral("Firmendaten"));
    if (number == 2) {
        field(F::Firma)->setFocus();
        // Aimed directly as well, because setFocus brings no FocusIn event when the field already
        // has the focus.
        aimKeyboard(field(F::Firma));
    }
}

// Sets each box to the same state, so unticking the box for all also clears rows the user had
// ticked one by one.
void ProgramSettingsWindow::allChecked(bool on) {
    for (QCheckBox* c : m_checks)
        c->setChecked(on);
}

// Colours mandatory fields only; optional ones are skipped. With whiteOthers false, a field that
// has been filled since the last attempt keeps its missing colour.
void ProgramSettingsWindow::markMandatory(const QList<ProgramSettings::Field>& missing,
                                          bool whiteOthers) {
    for (int f = 0; f < ProgramSettings::kFieldCount; ++f) {
        // This local name hides the member function field, hence the this-> in the calls below.
        const F field = static_cast<F>(f);
        if (!ProgramSettings::isMandatory(field))
            continue;
        if (missing.contains(field))
            TouchStyle::markField(this->field(field), missingColour());
        else if (whiteOthers)
            TouchStyle::markField(this->field(field), QColor(Qt::white));
    }
}

void ProgramSettingsWindow::save() {
    // Must come first, since the save methods work on m_settings and not on the widgets. It takes
    // in both tabs, so edits on the other tab are then in memory but wait for a save made from
    // there.
    takeFields();
    // Blocks input to the whole window while saving, so a second click cannot start another save;
    // it is lifted again on both paths below.
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    if (m_page->currentTab() == 1) {
        m_settings.saveLook();
    } else {
        const ProgramSettings::Outcome outcome = m_settings.saveCompany();
        // Filled fields keep their colour until a save succeeds.
        markMandatory(m_settings.missingFields(), outcome == ProgramSettings::Outcome::Saved);
    }
    unsetCursor();
    setEnabled(true);
    update();
}
