/*
 * Edits the devices of the register on two tabs: three receipt printers with their cash drawers,
 * and the pole display with the customer window. The build methods create and connect the widgets,
 * the show methods fill them from HardwareSettings, and slotsShown() and displayShown() read them
 * back. Saving stores only the tab in front. The tests of printer, drawer, pole display and
 * customer window take values from the fields, so they can be tried before saving. Slot numbers
 * run from 1 to 3 and array positions from 0 to 2.
 */
#include "customerdisplay/windows/HardwareWindow.h"

#include "customerdisplay/CustomerScreen.h"
#include "customerdisplay/PoleDisplay.h"
#include "customerdisplay/PolePort.h"
#include "customerdisplay/windows/CustomerWindow.h"
#include "customerdisplay/windows/DisplaySettingsWindow.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/CashDrawer.h"
#include "printing/PrinterSlot.h"
#include "printing/TestReceipt.h"
#include "printing/windows/PrinterSettingsDialog.h"
#include "printing/windows/ReceiptPreviewWidget.h"
#include "ui/windows/SettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(const QString& caption, const QString& name, QWidget* parent,
                    const QString& accessible = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Several buttons share captions such as "testen..." or "...", so those pass a name of their
    // own to be told apart.
    b->setAccessibleName(accessible.isEmpty() ? caption.trimmed() : accessible);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(const QString& name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
}

QComboBox* editableList(const QString& name, const QString& accessible, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(accessible);
    c->setEditable(true);
    // Typed text can be used as a value but does not become an entry when Enter is pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Fills a list with names and shows current (added first when the list lacks it).
void fillList(QComboBox* list, QStringList names, const QString& current) {
    // With the names A and B and the current value C the list becomes C, A, B. The comparison is
    // case-sensitive, and a blank value adds no entry.
    if (!current.trimmed().isEmpty() && !names.contains(current))
        names.prepend(current);
    list->clear();
    list->addItems(names);
    // A value that is not among the names has the index -1, which selects nothing; the edit text
    // set next then shows the value all the same.
    list->setCurrentIndex(static_cast<int>(names.indexOf(current)));
    list->setEditText(current);
}

// A count of 0 or more is taken as given; only a negative one asks the system for its screens.
int monitorCount(int given) {
    return given >= 0 ? given : static_cast<int>(QGuiApplication::screens().size());
}
} // namespace

HardwareWindow::HardwareWindow(Session& session, QWidget* parent, int monitors)
    : QWidget(parent), m_session(session), m_settings(session, monitorCount(monitors)) {
    setObjectName(QStringLiteral("of_frmHardware"));
    setWindowTitle(QStringLiteral("Geräte Manager"));
    setAccessibleName(windowTitle());
    m_page = SettingsPage::fill(this, session.home);
    m_page->addTab(QStringLiteral("Bondrucker"), QStringLiteral("cmdBondrucker"), buildPrinters(),
                   QStringLiteral("frmBondrucker"));
    m_page->addTab(QStringLiteral("Kundendisplay"), QStringLiteral("cmdKundendisplay"),
                   buildDisplay(), QStringLiteral("frmKundendisplay"));
    // Connected once for both tabs: save() looks at the current tab when the button is pressed.
    connect(m_page->saveButton(), &QPushButton::clicked, this, &HardwareWindow::save);

    // Filled only after both tabs are built, since the show methods write straight into the
    // widgets made there.
    showSlots(m_settings.loadSlots());
    showDisplay(m_settings.loadDisplay());
    m_page->showTab(1);
}

HardwareWindow::~HardwareWindow() {
    // The test window has no parent that would delete it. It goes here, before the members are
    // destroyed, because it holds a reference to the screen in m_testScreen.
    delete m_testWindow.data();
}

QWidget* HardwareWindow::buildPrinters() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    // Asked for once and used for all three slots.
    const QStringList printers = HardwareSettings::printerNames();
    const char* captions[3] = {" Bondrucker ", " Bondrucker 2 ", " Bondrucker 3"};
    for (int n = 1; n <= 3; ++n) {
        SlotRow& row = m_rows[static_cast<size_t>(n - 1)];
        // The slot number ends the object names, so the first slot has "chbBonprinter1" and the
        // third "chbBonprinter3".
        const QString suffix = QString::number(n);
        auto* box = new QGroupBox(w);
        auto* g = new QGridLayout(box);
        row.use = new QCheckBox(QLatin1String(captions[n - 1]), box);
        row.use->setObjectName(QStringLiteral("chbBonprinter") + suffix);
        row.use->setAccessibleName(row.use->text().trimmed());
        row.printer = editableList(QStringLiteral("cboPrinter") + suffix,
                                   QStringLiteral("Drucker ") + suffix, box);
        row.printer->addItems(printers);
        row.test = button(QStringLiteral("testen..."), QStringLiteral("cmdTestPrinter") + suffix,
                          box, QStringLiteral("Drucker %1 testen").arg(n));
        row.preview = button(QStringLiteral("Vorschau"), QStringLiteral("cmdPreview") + suffix, box,
                             QStringLiteral("Vorschau Drucker %1").arg(n));
        row.more = button(QStringLiteral("weitere Einstellungen"),
                          QStringLiteral("cmdPrinterSettings") + suffix, box,
                          QStringLiteral("weitere Einstellungen Drucker %1").arg(n));
        row.drawer = new QCheckBox(QStringLiteral("Geld-Kassenlade"), box);
        row.drawer->setObjectName(QStringLiteral("chbDrawer") + suffix);
        row.drawer->setAccessibleName(QStringLiteral("Geld-Kassenlade %1").arg(n));
        row.throughPrinter = new QRadioButton(QStringLiteral("Steuerung über Bondrucker"), box);
        row.throughPrinter->setObjectName(QStringLiteral("optDrawerPrinter") + suffix);
        row.throughPrinter->setAccessibleName(row.throughPrinter->text());
        row.ownPort = new QRadioButton(QStringLiteral("anderen Anschluß"), box);
        row.ownPort->setObjectName(QStringLiteral("optDrawerPort") + suffix);
        row.ownPort->setAccessibleName(row.ownPort->text());
        // Makes the two ways of opening the drawer exclude each other within this slot only.
        auto* group = new QButtonGroup(box);
        group->addButton(row.throughPrinter);
        group->addButton(row.ownPort);
        row.drawerPort = editableList(QStringLiteral("cboDrawerPort") + suffix,
                                      QStringLiteral("Anschluss Kassenlade %1").arg(n), box);
        row.drawerTest =
            button(QStringLiteral("testen..."), QStringLiteral("cmdTestDrawer") + suffix, box,
                   QStringLiteral("Kassenlade %1 testen").arg(n));
        g->addWidget(row.use, 0, 0);
        g->addWidget(row.printer, 0, 1, 1, 2);
        g->addWidget(row.test, 0, 3);
        g->addWidget(row.preview, 0, 4);
        g->addWidget(row.more, 0, 5);
        g->addWidget(row.drawer, 1, 0);
        g->addWidget(row.throughPrinter, 1, 1);
        g->addWidget(row.ownPort, 1, 2);
        g->addWidget(row.drawerPort, 1, 3, 1, 2);
        g->addWidget(row.drawerTest, 1, 5);
        g->setColumnStretch(1, 1);
        v->addWidget(box);

        // The number is captured by value, so each handler keeps its own slot after the loop has
        // moved on.
        connect(row.use, &QCheckBox::toggled, this, [this, n] { updateSlot(n); });
        connect(row.drawer, &QCheckBox::toggled, this, [this, n] { updateSlot(n); });
        // The two radio buttons switch together, so listening to one of them is enough to notice
        // both directions.
        connect(row.ownPort, &QRadioButton::toggled, this, [this, n] { updateSlot(n); });
        // Reacts to typing as well as to picking an entry, because the test button depends on
        // whether there is any text.
        connect(row.printer, &QComboBox::editTextChanged, this, [this, n] { updateSlot(n); });
        connect(row.test, &QPushButton::clicked, this, [this, n] { testPrinter(n); });
        connect(row.preview, &QPushButton::clicked, this, [this, n] { previewSlot(n); });
        connect(row.more, &QPushButton::clicked, this, [this, n] { editSlot(n); });
        connect(row.drawerTest, &QPushButton::clicked, this, [this, n] { testDrawer(n); });
    }
    v->addStretch(1);
    return w;
}

// Builds two independent groups: the pole display on its port above, the customer window on the
// second monitor below.
QWidget* HardwareWindow::buildDisplay() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);

    auto* pole = new QGroupBox(w);
    auto* pg = new QGridLayout(pole);
    m_pole = new QCheckBox(QStringLiteral("Kundenanzeige"), pole);
    m_pole->setObjectName(QStringLiteral("chbKundenanzeige"));
    m_pole->setAccessibleName(m_pole->text());
    m_polePort = editableList(QStringLiteral("cboDisplayPort"),
                              QStringLiteral("Anschluss Kundenanzeige"), pole);
    m_poleTest = button(QStringLiteral("testen..."), QStringLiteral("cmdTestDisplay"), pole,
                        QStringLiteral("Kundenanzeige testen"));
    m_poleSettings = button(QStringLiteral("Einstellungen"), QStringLiteral("cmdDisplaySettings"),
                            pole, QStringLiteral("Einstellungen Kundenanzeige"));
    m_poleBefore = field(QStringLiteral("txtCDisplayTextBefore"),
                         QStringLiteral("Begrüßung Kundenanzeige"), pole);
    m_poleAfter = field(QStringLiteral("txtCDisplayTextAfter"),
                        QStringLiteral("Text nach dem Bon Kundenanzeige"), pole);
    pg->addWidget(m_pole, 0, 0);
    pg->addWidget(m_polePort, 0, 1);
    pg->addWidget(m_poleTest, 0, 2);
    pg->addWidget(m_poleSettings, 0, 3);
    pg->addWidget(new QLabel(QStringLiteral("Text vor dem Bon:"), pole), 1, 0);
    pg->addWidget(m_poleBefore, 1, 1, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Text nach dem Bon:"), pole), 2, 0);
    pg->addWidget(m_poleAfter, 2, 1, 1, 3);
    pg->setColumnStretch(1, 1);
    v->addWidget(pole);
    connect(m_poleTest, &QPushButton::clicked, this, &HardwareWindow::testPoleDisplay);
    connect(m_poleSettings, &QPushButton::clicked, this, &HardwareWindow::openDisplaySettings);
    // Only the port list follows this box. The test and settings buttons stay usable while the
    // pole display is switched off.
    connect(m_pole, &QCheckBox::toggled, this, [this](bool on) { m_polePort->setEnabled(on); });

    auto* monitor = new QGroupBox(w);
    auto* mg = new QGridLayout(monitor);
    m_window = new QCheckBox(QStringLiteral("Kundendisplay"), monitor);
    m_window->setObjectName(QStringLiteral("chbKundendisplay"));
    m_window->setAccessibleName(m_window->text());
    m_width = field(QStringLiteral("txtDisplayWidth"), QStringLiteral("Breite"), monitor);
    m_height = field(QStringLiteral("txtDisplayHeight"), QStringLiteral("Höhe"), monitor);
    m_picture = field(QStringLiteral("txtDisplayObjectBild"), QStringLiteral("Bild"), monitor);
    m_pictureWidth =
        field(QStringLiteral("txtDisplayObjectBildWidth"), QStringLiteral("Bildbreite"), monitor);
    m_pictureHeight =
        field(QStringLiteral("txtDisplayObjectBildHeight"), QStringLiteral("Bildhöhe"), monitor);
    m_logo = field(QStringLiteral("txtDisplayObject"), QStringLiteral("Logo"), monitor);
    m_textBefore = field(QStringLiteral("txtDisplayTextBefor"),
                         QStringLiteral("Begrüßung Kundendisplay"), monitor);
    m_textAfter = field(QStringLiteral("txtDisplayTextAfter"),
                        QStringLiteral("Text nach dem Bon Kundendisplay"), monitor);
    m_windowTest = button(QStringLiteral("testen..."), QStringLiteral("cmdTestMonitor"), monitor,
                          QStringLiteral("Kundendisplay testen"));
    m_pickPicture = button(QStringLiteral("..."), QStringLiteral("cmdPickBild"), monitor,
                           QStringLiteral("Bild auswählen"));
    m_pickLogo = button(QStringLiteral("..."), QStringLiteral("cmdPickLogo"), monitor,
                        QStringLiteral("Logo auswählen"));
    // The grid row moves on with the last widget placed in it, so a new line of fields must keep
    // the r++ on its last addWidget() call.
    int r = 0;
    mg->addWidget(m_window, r, 0);
    mg->addWidget(m_windowTest, r++, 3);
    mg->addWidget(new QLabel(QStringLiteral("Größe (Breite x Höhe):"), monitor), r, 0);
    mg->addWidget(m_width, r, 1);
    mg->addWidget(m_height, r++, 2);
    mg->addWidget(new QLabel(QStringLiteral("Bild:"), monitor), r, 0);
    mg->addWidget(m_picture, r, 1, 1, 2);
    mg->addWidget(m_pickPicture, r++, 3);
    mg->addWidget(new QLabel(QStringLiteral("Bildgröße (Breite x Höhe):"), monitor), r, 0);
    mg->addWidget(m_pictureWidth, r, 1);
    mg->addWidget(m_pictureHeight, r++, 2);
    mg->addWidget(new QLabel(QStringLiteral("Logo:"), monitor), r, 0);
    mg->addWidget(m_logo, r, 1, 1, 2);
    mg->addWidget(m_pickLogo, r++, 3);
    mg->addWidget(new QLabel(QStringLiteral("Text vor dem Bon:"), monitor), r, 0);
    mg->addWidget(m_textBefore, r++, 1, 1, 3);
    mg->addWidget(new QLabel(QStringLiteral("Text nach dem Bon:"), monitor), r, 0);
    mg->addWidget(m_textAfter, r++, 1, 1, 3);
    mg->addWidget(new QLabel(QStringLiteral("Hintergrund:"), monitor), r, 0);
    auto* pictures = new QHBoxLayout;
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("template_KD%1.jpg").arg(i);
        auto* b = button(QString::number(i), QStringLiteral("cmdHG%1").arg(i), monitor,
                         QStringLiteral("Hintergrund %1").arg(i));
        // Shows the chosen background as pressed. The buttons are in no exclusive group;
        // chooseBackground() keeps them to one.
        b->setCheckable(true);
        const QPixmap thumb(m_session.home.resolve(QStringLiteral("images/") + name));
        // When the picture cannot be loaded, the button stays usable and shows just its number.
        if (!thumb.isNull()) {
            b->setIcon(thumb);
            b->setIconSize(QSize(64, 48));
        }
        m_backgrounds[static_cast<size_t>(i - 1)] = b;
        pictures->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { chooseBackground(i); });
    }
    mg->addLayout(pictures, r++, 1, 1, 3);
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(2, 1);
    v->addWidget(monitor);
    v->addStretch(1);
    // Needed besides the call in showDisplay(), so that ticking the box by hand unlocks the fields
    // at once.
    connect(m_window, &QCheckBox::toggled, this, &HardwareWindow::updateMonitorControls);
    connect(m_windowTest, &QPushButton::clicked, this, &HardwareWindow::testCustomerWindow);
    connect(m_pickPicture, &QPushButton::clicked, this, [this] { choosePicture(m_picture); });
    connect(m_pickLogo, &QPushButton::clicked, this, [this] { choosePicture(m_logo); });
    return w;
}

void HardwareWindow::showSlots(const HardwareSettings::Slots& all) {
    for (int n = 1; n <= 3; ++n) {
        const HardwareSettings::Slot& s = all[static_cast<size_t>(n - 1)];
        SlotRow& row = m_rows[static_cast<size_t>(n - 1)];
        // Each setChecked() here may already run updateSlot() through its signal, with the row
        // half filled; the call at the end of the loop settles the final state.
        row.use->setChecked(s.inUse);
        QStringList names;
        // The names are collected from the list itself, because fillList() clears it before
        // filling it again.
        for (int i = 0; i < row.printer->count(); ++i)
            names << row.printer->itemText(i);
        // A slot that is not in use shows no printer, even if one is stored for it.
        fillList(row.printer, names, s.inUse ? s.printer : QString());
        row.drawer->setChecked(s.drawer != HardwareSettings::Drawer::None);
        // Also chosen when there is no drawer, so that ticking the drawer box later starts with a
        // valid way of opening it.
        row.throughPrinter->setChecked(s.drawer != HardwareSettings::Drawer::OwnPort);
        row.ownPort->setChecked(s.drawer == HardwareSettings::Drawer::OwnPort);
        // The stored port is passed twice: once for building the choices and once as the value to
        // show.
        fillList(row.drawerPort, HardwareSettings::drawerPorts(s.drawerPort), s.drawerPort);
        // Called directly, since toggled is not sent when a box already had the state it was
        // given.
        updateSlot(n);
    }
}

// Enables a row in steps: the slot switches on the drawer box, the drawer its two options and its
// test, and the own port the port list. It only enables or disables, so hidden choices come back
// when a box is ticked again.
void HardwareWindow::updateSlot(int n) {
    SlotRow& row = m_rows[static_cast<size_t>(n - 1)];
    const bool use = row.use->isChecked();
    row.printer->setEnabled(use);
    row.more->setEnabled(use);
    // The test needs a printer name; the preview needs none.
    row.test->setEnabled(use && !row.printer->currentText().trimmed().isEmpty());
    row.drawer->setEnabled(use);
    const bool drawer = use && row.drawer->isChecked();
    row.throughPrinter->setEnabled(drawer);
    row.ownPort->setEnabled(drawer);
    // With the slot and its drawer on but control through the printer chosen, this list stays
    // disabled while the drawer test is enabled.
    row.drawerPort->setEnabled(drawer && row.ownPort->isChecked());
    row.drawerTest->setEnabled(drawer);
}

void HardwareWindow::showDisplay(const HardwareSettings::Display& d) {
    m_pole->setChecked(d.poleOn);
    fillList(m_polePort, HardwareSettings::serialPorts(), d.polePort);
    // Set here as well, because the toggled handler does not run when the box already had this
    // state.
    m_polePort->setEnabled(d.poleOn);
    m_poleBefore->setText(d.poleTextBefore);
    m_poleAfter->setText(d.poleTextAfter);
    m_window->setChecked(d.windowOn);
    m_width->setText(d.width);
    m_height->setText(d.height);
    m_picture->setText(d.picture);
    m_pictureWidth->setText(d.pictureWidth);
    m_pictureHeight->setText(d.pictureHeight);
    m_logo->setText(d.logo);
    m_textBefore->setText(d.textBefore);
    m_textAfter->setText(d.textAfter);
    // Kept as a name of its own. If it is none of the six templates, no button is pressed, but the
    // name is still there for displayShown().
    m_background = d.background;
    for (int i = 0; i < 6; ++i)
        m_backgrounds[static_cast<size_t>(i)]->setChecked(
            m_background == QStringLiteral("template_KD%1.jpg").arg(i + 1));
    // With one monitor the customer window cannot be switched on at all.
    m_window->setEnabled(m_settings.secondMonitor());
    // Runs after the box and its enabling are set, because it combines the box's state with the
    // presence of a second monitor.
    updateMonitorControls();
}

void HardwareWindow::updateMonitorControls() {
    // Both conditions count: with one monitor a stored tick stays visible in the box, but the
    // fields below it are disabled. The box itself is left out of the list, as otherwise it could
    // not be ticked again.
    const bool on = m_settings.secondMonitor() && m_window->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_width, m_height, m_picture, m_pictureWidth, m_pictureHeight, m_logo, m_textBefore,
             m_textAfter, m_windowTest, m_pickPicture, m_pickLogo})
        w->setEnabled(on);
    for (QPushButton* b : m_backgrounds)
        b->setEnabled(on);
}

// Reads the rows as they stand, disabled ones included: a slot switched off still passes on its
// printer text and its drawer choice.
HardwareSettings::Slots HardwareWindow::slotsShown() const {
    HardwareSettings::Slots out;
    for (int n = 1; n <= 3; ++n) {
        const SlotRow& row = m_rows[static_cast<size_t>(n - 1)];
        HardwareSettings::Slot& s = out[static_cast<size_t>(n - 1)];
        s.inUse = row.use->isChecked();
        s.printer = row.printer->currentText().trimmed();
        // The drawer box decides before the radio buttons do, since one of them remains chosen
        // even when there is no drawer.
        if (!row.drawer->isChecked())
            s.drawer = HardwareSettings::Drawer::None;
        else
            s.drawer = row.ownPort->isChecked() ? HardwareSettings::Drawer::OwnPort
                                                : HardwareSettings::Drawer::ThroughPrinter;
        s.drawerPort = row.drawerPort->currentText().trimmed();
    }
    return out;
}

// Serves both saving and the test of the customer window, so both see the same values.
HardwareSettings::Display HardwareWindow::displayShown() const {
    HardwareSettings::Display d;
    d.poleOn = m_pole->isChecked();
    d.polePort = m_polePort->currentText().trimmed();
    d.poleTextBefore = m_poleBefore->text();
    d.poleTextAfter = m_poleAfter->text();
    // Reads as off with only one monitor, even while the box still shows a tick.
    d.windowOn = m_settings.secondMonitor() && m_window->isChecked();
    // Sizes are passed on as text, exactly as typed; nothing here checks that they are numbers.
    d.width = m_width->text();
    d.height = m_height->text();
    d.picture = m_picture->text();
    d.pictureWidth = m_pictureWidth->text();
    d.pictureHeight = m_pictureHeight->text();
    d.logo = m_logo->text();
    d.textBefore = m_textBefore->text();
    d.textAfter = m_textAfter->text();
    // Taken from the member and not from the buttons, so a background name outside the six
    // templates survives saving.
    d.background = m_background;
    return d;
}

void HardwareWindow::save() {
    // Locked with a waiting cursor while the values are stored; both are set back below, and no
    // path returns in between.
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Edits on the other tab are not stored, but they stay in its fields until that tab is saved.
    if (m_page->currentTab() == 1)
        m_settings.saveSlots(slotsShown());
    else
        m_settings.saveDisplay(displayShown());
    unsetCursor();
    setEnabled(true);
    update();
}

// Passes the printer name from the field, so a printer can be tried before it is saved for the
// slot.
void HardwareWindow::testPrinter(int n) {
    TestReceipt::print(m_session, n,
                       m_rows[static_cast<size_t>(n - 1)].printer->currentText().trimmed());
}

void HardwareWindow::previewSlot(int n) {
    // Only the session and the slot number are passed, so the row's unsaved edits are not handed
    // to the preview.
    const QByteArray document = TestReceipt::build(m_session, n);
    const PrinterSlot slot = LoadPrinterSlot(*m_session.settings, n);
    // A slot without a positive separator length is previewed with 42 columns.
    const int columns = slot.separatorLength() > 0 ? slot.separatorLength() : 42;
    auto* dialog = new ReceiptPreviewDialog(
        document, columns, QStringLiteral("Bonvorschau - Bondrucker %1").arg(n), this);
    dialog->setObjectName(QStringLiteral("frmBonvorschau%1").arg(n));
    dialog->show();
}

void HardwareWindow::editSlot(int n) {
    // Application-modal and on top, without blocking: the office is disabled while it is open.
    auto* dialog = new PrinterSettingsDialog(m_session, n, this);
    // show() returns at once, so the dialog outlives this method and has to delete itself when it
    // is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void HardwareWindow::testDrawer(int n) {
    const SlotRow& row = m_rows[static_cast<size_t>(n - 1)];
    // The row decides which way is tested. A drawer on its own port needs no printer name, so this
    // comes before the check for one.
    if (row.ownPort->isChecked()) {
        OpenDrawerOnPort(*m_session.settings, n, row.drawerPort->currentText());
        return;
    }
    const QString printer = row.printer->currentText().trimmed();
    // The test button depends on the boxes and not on the printer text, so the name can be empty
    // here.
    if (printer.isEmpty()) {
        m_session.prompts->inform(QStringLiteral("Drucker"),
                                  QStringLiteral("Wählen Sie einen Drucker aus der Liste aus!"),
                                  PromptService::Icon::Warning);
        return;
    }
    if (!CashDrawer::openThroughPrinter(*m_session.settings, n, printer))
        m_session.prompts->inform(QStringLiteral("Drucker"),
                                  QStringLiteral("Der eingegebene Printer wurde nicht erkannt."),
                                  PromptService::Icon::Warning);
}

// Sends a text to the port shown in the field, whether or not the pole display is ticked or the
// port has been saved.
void HardwareWindow::testPoleDisplay() {
    const QString port = m_polePort->currentText().trimmed();
    if (port.isEmpty()) {
        m_session.prompts->inform(QStringLiteral("Kundenanzeige"), HardwareSettings::noPortText(),
                                  PromptService::Icon::Warning);
        return;
    }
    // The port gets its line settings first; the greeting being edited is what is sent.
    const PoleDisplay display(*m_session.settings);
    // The text after the receipt is used only when the greeting is empty. A greeting made of
    // blanks counts as text and is sent as it is.
    const QString text =
        m_poleBefore->text().isEmpty() ? m_poleAfter->text() : m_poleBefore->text();
    display.showTextOnPort(port, text);
}

void HardwareWindow::openDisplaySettings() {
    // Disabled before the other window opens; its closeEvent() enables this one again. Without
    // that call the page would stay locked.
    setEnabled(false);
    // This page is passed as the widget to enable again and not as the parent, so the settings
    // open as a separate window without an owner. WA_DeleteOnClose frees it.
    auto* w = new DisplaySettingsWindow(*m_session.settings, *m_session.prompts, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void HardwareWindow::testCustomerWindow() {
    // The customer window as the register would show it with the values being edited.
    delete m_testWindow.data();
    // The old window is deleted just before this, because it refers to the old screen, which this
    // assignment destroys.
    m_testScreen = std::make_unique<CustomerScreen>();
    // Only the greeting is set on the new screen; no lines are booked into it here.
    m_testScreen->setGreeting(m_textBefore->text());
    auto* customer = new CustomerWindow(*m_testScreen, *m_session.settings);
    // Has to come before showOnSecondMonitor(), which lays the window out with the values
    // remembered here.
    customer->showValues(HardwareSettings::customerWindowValues(displayShown()));
    customer->setAttribute(Qt::WA_DeleteOnClose);
    customer->showOnSecondMonitor();
    // Remembered so that the next test or the destructor can remove a window that is still open.
    m_testWindow = customer;
}

// Used for both the picture and the logo; target is the field that receives the result.
void HardwareWindow::choosePicture(QLineEdit* target) {
    const QString images = m_session.home.resolve(QStringLiteral("images"));
    const QString chosen =
        m_session.prompts->openFileName(QStringLiteral("Bild auswählen"), images,
                                        QStringLiteral("Bilder (*.jpg *.jpeg *.png *.bmp *.gif)"));
    // An empty name means that nothing was chosen; the field then keeps its text.
    if (chosen.isEmpty())
        return;
    // A picture of the images folder is stored by its name, as the shipped ones are.
    const QFileInfo info(chosen);
    // "logo.png" directly in the images folder is stored as just that. A file in a folder below it
    // has another absolutePath() and keeps its full path.
    target->setText(info.absolutePath() == QFileInfo(images).absoluteFilePath() ? info.fileName()
                                                                                : chosen);
}

void HardwareWindow::chooseBackground(int number) {
    m_background = QStringLiteral("template_KD%1.jpg").arg(number);
    // All six are set, including the one just clicked: a second click on the chosen button would
    // otherwise release it while its name stays in use. setChecked() does not send clicked, so
    // this method is not called again.
    for (int i = 0; i < 6; ++i)
        m_backgrounds[static_cast<size_t>(i)]->setChecked(i + 1 == number);
}
