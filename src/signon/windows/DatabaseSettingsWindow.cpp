/*
 * Lets the user point the program at a database, either a file or an ODBC data source, and test,
 * compact or restore it. The window holds the fields and messages, while m_logic reads, checks and
 * saves the values. Edits stay in the fields until saveFile or saveOdbc succeeds, which asks for a
 * restart and closes the window. Picking a backup ends in saveFile as well. Long work goes to a
 * worker thread between setBusy(true) and setBusy(false), with m_working making closeEvent refuse
 * meanwhile. m_done records that the end was already announced, so closing does not announce it
 * twice.
 */
#include "signon/windows/DatabaseSettingsWindow.h"

#include "foundation/Database.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "signon/windows/BackgroundWork.h"
#include "ui/Twips.h"
#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Makes a line edit tall enough for touch. A secret field shows dots in place of its text, but
// text() still returns what was typed, which is what the save methods read.
QLineEdit* field(const char* name, const QString& accessible, bool secret, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    e->setMinimumHeight(44);
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

// Builds both frames at once and shows one of them at the end. The saved values are read last,
// because showing the file frame fills the backup list and needs its widgets to exist.
DatabaseSettingsWindow::DatabaseSettingsWindow(Session& session, const QString& error,
                                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_logic(session) {
    setObjectName(QStringLiteral("frmDBSettings"));
    setWindowTitle(QStringLiteral(" Tarvel Leergut ::: Datenbank - Einstellungen"));
    setAccessibleName(QStringLiteral("Datenbank - Einstellungen"));
    setAutoFillBackground(true);
    TouchStyle::apply(this);
    QFont base = font();
    base.setPointSizeF(12);
    setFont(base);
    const Twips twips = Twips::of(*this);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text can be selected with the mouse, so the driver's message can be copied. Without an
    // error the label is hidden and takes no room in the layout.
    m_error->setText(error.isEmpty()
                         ? QString()
                         : QStringLiteral("Keine Verbindung mit der Datenbank.\n") + error);
    m_error->setVisible(!error.isEmpty());
    TouchStyle::markField(m_error, QColor(0xff, 0xe0, 0xe0));

    auto* modes = new QHBoxLayout;
    QPushButton* standard = button(QStringLiteral("Standard"), "cmdStandard", this);
    QPushButton* odbc = button(QStringLiteral("ODBC"), "cmdODBC", this);
    modes->addWidget(standard);
    modes->addWidget(odbc);
    modes->addStretch();
    connect(standard, &QPushButton::clicked, this, &DatabaseSettingsWindow::showFileFrame);
    connect(odbc, &QPushButton::clicked, this, &DatabaseSettingsWindow::showOdbcFrame);

    // File frame.
    m_fileFrame = new QGroupBox(QStringLiteral("Datenbank-Datei"), this);
    m_fileFrame->setObjectName(QStringLiteral("frmStandard"));
    auto* fileGrid = new QGridLayout(m_fileFrame);
    m_path = field("txtDBPath", QStringLiteral("Datenbank"), false, m_fileFrame);
    m_password = field("txtDBPass", QStringLiteral("Passwort"), true, m_fileFrame);
    QPushButton* search = button(QStringLiteral("suchen..."), "cmdSearch", m_fileFrame);
    fileGrid->addWidget(new QLabel(QStringLiteral("Datenbank:"), m_fileFrame), 0, 0);
    fileGrid->addWidget(m_path, 0, 1);
    fileGrid->addWidget(search, 0, 2);
    fileGrid->addWidget(new QLabel(QStringLiteral("Passwort:"), m_fileFrame), 1, 0);
    fileGrid->addWidget(m_password, 1, 1);
    auto* fileButtons = new QHBoxLayout;
    QPushButton* testFile = button(QStringLiteral("Verbindung testen"), "cmdTestFile", m_fileFrame);
    QPushButton* saveFile = button(QStringLiteral("speichern"), "cmdSaveFile", m_fileFrame);
    QPushButton* compact =
        button(QStringLiteral("Datenbank komprimieren"), "cmdCompact", m_fileFrame);
    QPushButton* defaultPass =
        button(QStringLiteral("Standardpasswort  wiederherstellen"), "cmdDefaultPass", m_fileFrame);
    // Two rows of two, so the window fits an 800 x 600 screen.
    auto* fileButtonRows = new QGridLayout;
    fileButtonRows->addWidget(testFile, 0, 0);
    fileButtonRows->addWidget(saveFile, 0, 1);
    fileButtonRows->addWidget(compact, 1, 0);
    fileButtonRows->addWidget(defaultPass, 1, 1);
    fileButtons->addLayout(fileButtonRows);
    fileButtons->addStretch();
    fileGrid->addLayout(fileButtons, 2, 0, 1, 3);
    fileGrid->addWidget(new QLabel(QStringLiteral("Backup - Liste"), m_fileFrame), 3, 0, 1, 3);
    m_backups = new QTreeWidget(m_fileFrame);
    m_backups->setObjectName(QStringLiteral("lvBackup"));
    m_backups->setAccessibleName(QStringLiteral("Backup - Liste"));
    m_backups->setRootIsDecorated(false);
    m_backups->setUniformRowHeights(true);
    m_backups->setHeaderLabels(
        {QStringLiteral("Datenbank"), QStringLiteral("Gr. KB"), QStringLiteral("Datum")});
    // The widths are in twips, 1440 to the inch: the columns ask for about 2.4, 0.6 and 1.4
    // inches.
    m_backups->header()->resizeSection(0, twips.toPixels(3400));
    m_backups->header()->resizeSection(1, twips.toPixels(900));
    m_backups->header()->resizeSection(2, twips.toPixels(2000));
    m_backups->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_backups->setMinimumHeight(120);
    fileGrid->addWidget(m_backups, 4, 0, 1, 3);
    m_connect = button(QStringLiteral("verbinden"), "cmdConnect", m_fileFrame);
    // Nothing is selected yet. The handler below enables the button once a row is selected and no
    // work is running.
    m_connect->setEnabled(false);
    fileGrid->addWidget(m_connect, 5, 0);
    connect(m_backups, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_connect->setEnabled(!m_backups->selectedItems().isEmpty() && !m_working); });
    connect(search, &QPushButton::clicked, this, &DatabaseSettingsWindow::search);
    connect(testFile, &QPushButton::clicked, this, &DatabaseSettingsWindow::testFile);
    connect(saveFile, &QPushButton::clicked, this, &DatabaseSettingsWindow::saveFile);
    connect(compact, &QPushButton::clicked, this, &DatabaseSettingsWindow::compact);
    connect(defaultPass, &QPushButton::clicked, this,
            &DatabaseSettingsWindow::restoreDefaultPassword);
    connect(m_connect, &QPushButton::clicked, this, &DatabaseSettingsWindow::connectBackup);

    // ODBC frame.
    m_odbcFrame = new QGroupBox(QStringLiteral("ODBC-Datenquelle"), this);
    m_odbcFrame->setObjectName(QStringLiteral("frmODBC"));
    auto* odbcGrid = new QGridLayout(m_odbcFrame);
    m_dataSource = field("txtODBCName", QStringLiteral("Datenquelle"), false, m_odbcFrame);
    m_odbcPassword = field("txtODBCPass", QStringLiteral("ODBC-Passwort"), true, m_odbcFrame);
    // In place of the Windows ODBC administrator: the data sources unixODBC knows, to pick one.
    QPushButton* sources = button(QStringLiteral("ODBC-Datenquellen"), "cmdODBCAdmin", m_odbcFrame);
    odbcGrid->addWidget(new QLabel(QStringLiteral("Datenquelle:"), m_odbcFrame), 0, 0);
    odbcGrid->addWidget(m_dataSource, 0, 1);
    odbcGrid->addWidget(sources, 0, 2);
    odbcGrid->addWidget(new QLabel(QStringLiteral("Passwort:"), m_odbcFrame), 1, 0);
    odbcGrid->addWidget(m_odbcPassword, 1, 1);
    auto* odbcButtons = new QHBoxLayout;
    QPushButton* testOdbc = button(QStringLiteral("Verbindung testen"), "cmdTestODBC", m_odbcFrame);
    QPushButton* saveOdbc = button(QStringLiteral("speichern"), "cmdSaveODBC", m_odbcFrame);
    odbcButtons->addWidget(testOdbc);
    odbcButtons->addWidget(saveOdbc);
    odbcButtons->addStretch();
    odbcGrid->addLayout(odbcButtons, 2, 0, 1, 3);
    odbcGrid->setRowStretch(3, 1);
    connect(sources, &QPushButton::clicked, this, &DatabaseSettingsWindow::chooseDataSource);
    connect(testOdbc, &QPushButton::clicked, this, &DatabaseSettingsWindow::testOdbc);
    connect(saveOdbc, &QPushButton::clicked, this, &DatabaseSettingsWindow::saveOdbc);

    m_busy = new QProgressBar(this);
    m_busy->setObjectName(QStringLiteral("pbBusy"));
    m_busy->setAccessibleName(QStringLiteral("bitte warten"));
    // A range of 0 to 0 makes the bar move without a percentage; setBusy shows and hides it.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setVisible(false);
    QPushButton* exit = button(QStringLiteral("beenden"), "cmdExit", this);
    connect(exit, &QPushButton::clicked, this, &DatabaseSettingsWindow::exitWindow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_error);
    // The row of mode buttons already ends in a stretch, so "beenden" added now sits at its right
    // edge, away from the mode buttons.
    modes->addWidget(exit);
    layout->addLayout(modes);
    layout->addWidget(m_fileFrame, 1);
    layout->addWidget(m_odbcFrame, 1);
    layout->addWidget(m_busy);
    // Fits the smallest working area of a till's screen (800 x 600) with its frame.
    setMinimumSize(760, 540);

    // The fields of both modes are filled, whichever is in use, so switching frames shows the
    // saved values of the other one. The saved mode picks the frame to open with.
    const DatabaseSettings::Values v = m_logic.read();
    m_path->setText(v.path);
    m_password->setText(v.password);
    m_dataSource->setText(v.dataSource);
    m_odbcPassword->setText(v.odbcPassword);
    if (v.odbc)
        showOdbcFrame();
    else
        showFileFrame();
}

// The accessible text is the caption with its spaces simplified: "Standardpasswort
// wiederherstellen" is read with a single space. The minimum size is set after the button is made,
// so it replaces a minimum set by makeTouchButton.
QPushButton* DatabaseSettingsWindow::button(const QString& caption, const char* name,
                                            QWidget* parent) {
    QPushButton* b = makeTouchButton(caption, QLatin1String(name), caption.simplified(), parent);
    b->setMinimumHeight(48);
    b->setMinimumWidth(120);
    return b;
}

// isHidden() tells which frame was switched off, even before the window is on screen. isVisible()
// would be false for both frames until then.
bool DatabaseSettingsWindow::showsOdbcFrame() const {
    return !m_odbcFrame->isHidden();
}

// Rereads the backups at each call, so pressing "Standard" again refreshes the list and drops the
// selection. Values typed in the ODBC frame stay in its fields, as hiding does not clear them.
void DatabaseSettingsWindow::showFileFrame() {
    m_odbcFrame->setVisible(false);
    m_fileFrame->setVisible(true);
    fillBackupList();
}

// Switches the view and saves nothing: the mode in use changes through saveOdbc, not through this
// button.
void DatabaseSettingsWindow::showOdbcFrame() {
    m_fileFrame->setVisible(false);
    m_odbcFrame->setVisible(true);
}

// Rebuilds the list from m_logic.backupRows(). An item made with the tree as its parent is
// appended to it and owned by it, so clear() deletes the old ones. Pointers to items must not be
// kept across a call. Column 0 holds the name that connectBackup hands back to the logic, so its
// text must stay the plain row name.
void DatabaseSettingsWindow::fillBackupList() {
    m_backups->clear();
    for (const BackupFolderList::Row& row : m_logic.backupRows()) {
        auto* item = new QTreeWidgetItem(m_backups, {row.name, QString::number(row.kilobytes),
                                                     BackupFolderList::dateText(row.created)});
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    // The new rows are unselected, so the button is switched off here without relying on a
    // selection signal.
    m_connect->setEnabled(false);
}

// Disabling a group box disables the controls inside it but keeps their own setting, so
// "verbinden" comes back as its selection left it. Calls come in pairs around the work; a missing
// setBusy(false) would leave the frames dead and closeEvent refusing.
void DatabaseSettingsWindow::setBusy(bool busy) {
    m_working = busy;
    m_busy->setVisible(busy);
    m_fileFrame->setEnabled(!busy);
    m_odbcFrame->setEnabled(!busy);
}

// Brings back the selected backup: the logic prepares the database and returns its path, and that
// path is then saved like a typed one. A refused question or a failed outcome leaves the path
// field and the saved settings of this window as they were.
void DatabaseSettingsWindow::connectBackup() {
    const QList<QTreeWidgetItem*> selected = m_backups->selectedItems();
    if (selected.isEmpty())
        return;
    if (!m_session.prompts->confirm(QStringLiteral("Datenbank verbinden..."),
                                    QStringLiteral("Wollen Sie wirklich die Datenbank verbinden?"),
                                    {QStringLiteral("ja"), QStringLiteral("nein")}))
        return;
    // The name is copied before the work starts. Events go on meanwhile, and a refill of the list
    // would delete the item it came from.
    const QString name = selected.first()->text(0);
    QString path;
    DatabaseSettings::Outcome outcome;
    // The worker gets locals by reference, which holds because run waits for its end. It must not
    // touch widgets, so the path goes into its field afterwards, on the window's thread.
    setBusy(true);
    // Unpacking and checking an archive takes a while: not on the window's thread.
    BackgroundWork::run([&] { outcome = m_logic.connectBackup(name, &path); });
    setBusy(false);
    if (!outcome.ok) {
        m_session.prompts->inform(QStringLiteral("Datenbank verbinden..."), outcome.text,
                                  PromptService::Icon::Error);
        return;
    }
    // saveFile reads the fields, so the path has to be there first. The password is saved as it
    // stands in its field. If saving fails, the new path stays shown and the window stays open.
    m_path->setText(path);
    saveFile();
}

// Opens the file dialog in the folder of the current path: a field that resolves to
// /pos/data/main.db starts it in /pos/data. An empty answer counts as cancelled and changes
// nothing.
void DatabaseSettingsWindow::search() {
    const QString folder = QFileInfo(m_logic.resolve(m_path->text())).absolutePath();
    const QString chosen = m_session.prompts->openFileName(
        QStringLiteral("Datenbank suchen"), folder,
        QStringLiteral("Datenbank (*.posdb *.mdb *.db);;Alle Dateien (*)"));
    if (chosen.isEmpty())
        return;
    // Refuses a folder or a name without a file behind it, and keeps the old path in the field.
    if (!QFileInfo(chosen).isFile()) {
        m_session.prompts->inform(QStringLiteral("File editor"),
                                  QStringLiteral("Fehler bei Dateioffen: ") + chosen,
                                  PromptService::Icon::Error);
        return;
    }
    // This fills the field but saves nothing, so the user can test the file first.
    m_path->setText(chosen);
}

// Also the last step of connectBackup. When the logic refuses to save, the window stays open with
// the typed values and this method adds no message.
void DatabaseSettingsWindow::saveFile() {
    if (!m_logic.saveFile(m_path->text(), m_password->text()))
        return;
    m_session.prompts->inform(QStringLiteral("Datenbank - Einstellungen"),
                              QStringLiteral("Starten Sie bitte das Programm neu."));
    // Set before the signal and the close, so closeEvent accepts without sending finished: whoever
    // listens gets restartRequired alone from this way out.
    m_done = true;
    emit restartRequired();
    close();
}

// The ODBC counterpart of saveFile, with the same order of message, flag, signal and close. A
// change to the way out in one belongs in the other.
void DatabaseSettingsWindow::saveOdbc() {
    if (!m_logic.saveOdbc(m_dataSource->text(), m_odbcPassword->text()))
        return;
    m_session.prompts->inform(QStringLiteral("Datenbank - Einstellungen"),
                              QStringLiteral("Starten Sie bitte das Programm neu."));
    m_done = true;
    emit restartRequired();
    close();
}

// Tests the path as it is typed, saved or not, and changes neither the fields nor the window.
// Success and failure differ in the icon; the text comes from the logic in either case.
void DatabaseSettingsWindow::testFile() {
    const DatabaseSettings::Outcome o = m_logic.testFile(m_path->text());
    m_session.prompts->inform(QStringLiteral("Verbindung testen"), o.text,
                              o.ok ? PromptService::Icon::Information : PromptService::Icon::Error);
}

// Takes the typed name and password, so a data source can be tried before it is saved.
void DatabaseSettingsWindow::testOdbc() {
    // A failed test is reported and the window stays: the user corrects the data source.
    const DatabaseSettings::Outcome o =
        m_logic.testOdbc(m_dataSource->text(), m_odbcPassword->text());
    m_session.prompts->inform(QStringLiteral("Verbindung testen"), o.text,
                              o.ok ? PromptService::Icon::Information : PromptService::Icon::Error);
}

// Offers the known data sources with the name now in the field passed along, trimmed so that stray
// spaces do not keep it from matching an entry. Cancelling gives an empty answer and leaves the
// field alone. A name can still be typed by hand when the list is empty.
void DatabaseSettingsWindow::chooseDataSource() {
    const QStringList names = DatabaseSettings::dataSources();
    if (names.isEmpty()) {
        m_session.prompts->inform(QStringLiteral("ODBC-Datenquellen"),
                                  QStringLiteral("Es ist keine ODBC-Datenquelle eingerichtet "
                                                 "(odbc.ini)."),
                                  PromptService::Icon::Warning);
        return;
    }
    const QString chosen = m_session.prompts->chooseItem(QStringLiteral("ODBC-Datenquellen"),
                                                         QStringLiteral("Datenquelle:"), names,
                                                         m_dataSource->text().trimmed());
    if (!chosen.isEmpty())
        m_dataSource->setText(chosen);
}

// A blank path is ignored without a message. The path is the typed one, which need not be saved
// yet.
void DatabaseSettingsWindow::compact() {
    if (m_path->text().trimmed().isEmpty())
        return;
    setBusy(true);
    // The logic is called on the window's thread and gets a function that runs work on a worker.
    // It thus decides itself which part leaves this thread, unlike connectBackup, which moves the
    // whole call.
    const DatabaseSettings::Outcome o = m_logic.compact(
        m_path->text(), [](const std::function<void()>& work) { BackgroundWork::run(work); });
    setBusy(false);
    m_session.prompts->inform(QStringLiteral("Datenbank komprimieren"), o.text,
                              o.ok ? PromptService::Icon::Information : PromptService::Icon::Error);
}

// Puts the default password into the field and no further: it reaches the settings once saveFile
// runs. The protocol entry is written right away, even if the user then leaves without saving.
void DatabaseSettingsWindow::restoreDefaultPassword() {
    if (!m_session.prompts->confirm(
            QStringLiteral("Standardpasswort wiederherstellen..."),
            QStringLiteral("Achtung!\n\nWollen Sie wirklich das Datenbank-Passwort "
                           "wiederherstellen.\n\nDanach Verbindung testen und speichern."),
            {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, PromptService::Icon::Warning))
        return;
    m_password->setText(DatabaseSettings::defaultPassword());
    m_session.protocol->write(QStringLiteral("Datenbankpasswort wiederherstellen"));
}

// Leaves without saving, so edits in the fields are lost. m_done is set before the signal because
// a receiver may close this window while handling it, and closeEvent must then not store the check
// sum and announce the end again.
void DatabaseSettingsWindow::exitWindow() {
    m_session.database->storeChecksum();
    m_done = true;
    emit finished();
    close();
}

// While m_working is set the close is refused, since the worker's caller still waits in this
// window's method and uses its members afterwards. A close after a save or "beenden" finds m_done
// set and is accepted without further steps.
void DatabaseSettingsWindow::closeEvent(QCloseEvent* event) {
    if (m_working) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_done)
        return;
    // The window's close button takes the way of "beenden" (told once the close is over, so
    // whoever ends the program does not close this window again).
    m_done = true;
    // Matches the step in exitWindow, so leaving by the close button stores the check sum too.
    m_session.database->storeChecksum();
    // The queued call runs once control is back in the event loop, and is dropped if the window is
    // deleted before that.
    QMetaObject::invokeMethod(this, &DatabaseSettingsWindow::finished, Qt::QueuedConnection);
}
