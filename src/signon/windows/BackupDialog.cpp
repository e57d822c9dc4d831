/*
 * Drives one backup from the button press to the end of the program. startBackup builds a request
 * on the window's thread, closes the main connection, lets DatabaseBackup::run work on a worker
 * thread and reports the result. A failure leaves the dialog open for another try, while success
 * stores the time of the backup and ends the program. Two flags hold this together: m_running
 * refuses a second start and a close while the worker is busy, and m_done keeps closeEvent from
 * announcing the end again after endProgram has done so.
 */
#include "signon/windows/BackupDialog.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "signon/DatabaseSettings.h"
#include "signon/windows/BackgroundWork.h"
#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Datensicherung...");
// The waiting text is hidden for two ticks and shown for three.
constexpr int kBlinkMs = 300;
} // namespace

BackupDialog::BackupDialog(Session& session, bool settingsAllowed, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("frmDBBackup"));
    setWindowTitle(QStringLiteral("Datenbank-Sicherungskopie"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);
    TouchStyle::apply(this);
    QFont base = font();
    base.setPointSizeF(13);
    setFont(base);

    // The stored text is shown as it was written. An absent or blank value would leave the caption
    // without an ending, so it reads "nicht vorhanden".
    const QString last =
        session.settings->readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBLastSecure"));
    m_last = new QLabel(QStringLiteral("Letzte Datensicherung: ") +
                            (last.trimmed().isEmpty() ? QStringLiteral("nicht vorhanden") : last),
                        this);
    m_last->setObjectName(QStringLiteral("lblLastSecure"));
    auto* folderCaption = new QLabel(QStringLiteral("Backup - Verzeichnis:"), this);
    folderCaption->setObjectName(QStringLiteral("lblBackupCaption"));
    m_folder = new QLabel(DatabaseSettings(session).backupFolder(), this);
    m_folder->setObjectName(QStringLiteral("lblBackupPath"));
    m_folder->setWordWrap(true);
    // No fixed accessible name: the label exposes the folder it shows; its caption is above.
    m_compress = new QCheckBox(
        QStringLiteral(" Datenbank komprimieren und im Backup-Verzeichnis sichern"), this);
    m_compress->setObjectName(QStringLiteral("chbCompress"));
    m_compress->setAccessibleName(m_compress->text().trimmed());
    // startBackup does nothing while this box is unchecked, so it starts checked and a single
    // press is enough.
    m_compress->setChecked(true);
    m_compress->setMinimumHeight(48);

    // In place of the animation: a busy indicator, moving while the worker runs.
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(QStringLiteral("pbAnimation"));
    m_busy->setAccessibleName(QStringLiteral("Sicherung läuft"));
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which moves without
    // a known percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMinimumHeight(24);
    m_busy->setVisible(false);
    m_wait = new QLabel(QStringLiteral("... warten Sie bitte ..."), this);
    m_wait->setObjectName(QStringLiteral("lblWait"));
    m_wait->setAlignment(Qt::AlignCenter);
    QFont bold = base;
    bold.setBold(true);
    m_wait->setFont(bold);
    // The space stays when the text blinks, so nothing jumps.
    QSizePolicy keep = m_wait->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_wait->setSizePolicy(keep);
    m_wait->setVisible(false);

    m_start = makeTouchButton(QStringLiteral("Sicherung beginnen"), QStringLiteral("cmdStart"),
                              QStringLiteral("Sicherung beginnen"), this);
    m_exit = makeTouchButton(QStringLiteral("Programm beenden"), QStringLiteral("cmdExit"),
                             QStringLiteral("Programm beenden"), this);
    m_settings = makeTouchButton(QStringLiteral("Einstellungen"), QStringLiteral("cmdSettings"),
                                 QStringLiteral("Einstellungen"), this);
    for (QPushButton* b : {m_start, m_exit, m_settings})
        b->setMinimumSize(200, 64);
    m_settings->setVisible(settingsAllowed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(m_last);
    layout->addWidget(folderCaption);
    layout->addWidget(m_folder);
    layout->addWidget(m_compress);
    layout->addWidget(m_busy);
    layout->addWidget(m_wait);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_settings);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    setMinimumSize(720, 380);

    m_timer = new QTimer(this);
    m_timer->setInterval(kBlinkMs);
    connect(m_timer, &QTimer::timeout, this, &BackupDialog::blink);
    connect(m_start, &QPushButton::clicked, this, &BackupDialog::startBackup);
    connect(m_exit, &QPushButton::clicked, this, &BackupDialog::exitProgram);
    // The navigator shows the settings in place of this dialog (closing this one first would
    // leave the program without a window, which ends it).
    connect(m_settings, &QPushButton::clicked, this, &BackupDialog::settingsRequested);
}

// The tick runs through 0 to 4 and the text shows at 2, 3 and 4. At 300 ms a tick that is 600 ms
// hidden and 900 ms shown.
void BackupDialog::blink() {
    m_tick = (m_tick + 1) % 5;
    m_wait->setVisible(m_tick >= 2);
}

// Switches the window between idle and working. The worker's wait runs an event loop that still
// delivers clicks, so the controls that could start, leave or change something are disabled here.
// Each path out of startBackup has to switch back, or the dialog stays locked and refuses to
// close.
void BackupDialog::setRunning(bool running) {
    m_running = running;
    m_busy->setVisible(running);
    m_wait->setVisible(running);
    // Tick 2 is the first shown one, so the text stays up at the start: the next ticks give 3 and
    // 4, and the third, 0, hides it.
    m_tick = 2;
    if (running)
        m_timer->start();
    else
        m_timer->stop();
    for (QWidget* w : {static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_exit),
                       static_cast<QWidget*>(m_settings), static_cast<QWidget*>(m_compress)})
        w->setEnabled(!running);
}

// Reads the settings anew at each call, so a changed folder or path counts for the next backup.
// The ODBC target is not filled in here; startBackup adds it, because that step can fail with a
// message.
DatabaseBackup::Request BackupDialog::request() const {
    DatabaseSettings settings(m_session);
    const ConnectionSettings connection = ConnectionSettings::read(*m_session.settings);
    DatabaseBackup::Request r;
    r.backupFolder = settings.backupFolder();
    // A session without a clock falls back to the system time. The date is that of the start of
    // the backup.
    r.date = (m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime()).date();
    r.odbc = connection.useOdbc;
    // A blank path stands for the default database. Either one goes through resolve, so the worker
    // gets the resolved path.
    r.databasePath = settings.resolve(
        connection.path.trimmed().isEmpty() ? ConnectionSettings::defaultPath() : connection.path);
    r.workFolder = m_session.home.resolve(QStringLiteral("data"));
    return r;
}

// Checks first what can be refused while the main connection is still open, and closes it once the
// worker is about to start. A call during a running backup returns at once.
void BackupDialog::startBackup() {
    if (m_running || !m_compress->isChecked())
        return;
    setRunning(true);
    DatabaseBackup::Request req = request();
    PromptService& prompts = *m_session.prompts;
    // The empty test has to be there besides exists(): a QDir with an empty path means the current
    // directory, which would pass as a backup folder.
    if (req.backupFolder.trimmed().isEmpty() || !QDir(req.backupFolder).exists()) {
        setRunning(false);
        prompts.inform(kTitle, DatabaseBackup::missingFolderText(req.backupFolder),
                       PromptService::Icon::Error);
        return;
    }
    QString why;
    if (req.odbc) {
        const ConnectionSettings connection = ConnectionSettings::read(*m_session.settings);
        if (!PgDump::targetOf(connection.dataSource, connection.password, &req.target, &why)) {
            setRunning(false);
            prompts.inform(
                kTitle, QStringLiteral("Bei der Sicherung ist ein Fehler aufgetreten.\n\n") + why,
                PromptService::Icon::Error);
            return;
        }
        // The schema comes from the session's database object, not from the data source, and is
        // taken before closeMain below.
        req.target.schema = m_session.database->odbcSchema();
    }
    // The backup works on a connection of its own (or pg_dump's); the main connection is not
    // needed any more.
    m_session.database->closeMain();
    DatabaseBackup::Result result;
    // run returns after the thread has ended, so the worker can write to the local result by
    // reference. The request goes in as a copy.
    BackgroundWork::run([&result, req] { result = DatabaseBackup::run(req); });
    m_result = result;
    setRunning(false);
    // The worker can still report a missing folder although it was there above. Its error is shown
    // as it stands, without the general failure text the other outcomes get.
    if (result.outcome == DatabaseBackup::Outcome::MissingFolder) {
        prompts.inform(kTitle, result.error, PromptService::Icon::Error);
        return;
    }
    if (result.outcome != DatabaseBackup::Outcome::Done) {
        prompts.inform(kTitle,
                       QStringLiteral("Bei der Sicherung ist ein Fehler aufgetreten.\n\n") +
                           result.error,
                       PromptService::Icon::Error);
        return;
    }
    // The clock is read again, so the stored time is that of the end. A backup begun at 23:58 and
    // done at 00:05 has the earlier day in its request and the later day here. A failed backup
    // returns before this and keeps the old entry.
    const QDateTime now = m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime();
    m_session.settings->writeConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBLastSecure"),
                                         now.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    m_session.settings->commitConfig();
    // For ODBC the text also names the file in the archive and the restore command. The
    // two-argument arg() fills its markers in one pass, so a "%2" inside the file name would stay
    // as it is.
    QString text = QStringLiteral("Die Sicherung wurde erfolgrech abgeschlossen.");
    if (req.odbc)
        text += QStringLiteral("\n\nDas Archiv enthält die Datei '%1' (pg_dump). "
                               "Wiederherstellen in eine leere Datenbank mit:\n%2")
                    .arg(result.entryName, PgDump::restoreCommand(req.target, result.entryName));
    prompts.inform(kTitle, text);
    m_session.protocol->write(QStringLiteral("Die Sicherung wurde erfolgreich abgeschlossen.") +
                              QDir::toNativeSeparators(result.archivePath));
    m_session.database->storeChecksum();
    m_session.protocol->write(QStringLiteral("Programm beenden"));
    endProgram();
}

// Leaves without a backup. closeEvent repeats the check sum and the protocol entry for the
// window's close button, so a change here belongs there too.
void BackupDialog::exitProgram() {
    m_session.database->storeChecksum();
    m_session.protocol->write(QStringLiteral("Office beenden"));
    endProgram();
}

// m_done is set before the signal, since a receiver may close this window while handling it;
// closeEvent then just accepts. The close() afterwards passes for the same reason.
void BackupDialog::endProgram() {
    m_done = true;
    emit finished();
    close();
}

void BackupDialog::closeEvent(QCloseEvent* event) {
    // Never while the backup runs: the worker still writes the archive.
    if (m_running) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_done)
        return;
    // The window's close button ends the program as "Programm beenden" does (told once the
    // close is over, so whoever ends the program does not close this window again).
    m_done = true;
    // These steps run for a close that did not come through endProgram, which would have set
    // m_done already.
    m_session.database->storeChecksum();
    m_session.protocol->write(QStringLiteral("Office beenden"));
    // A queued call waits for the event loop and is dropped if the dialog is deleted before then.
    QMetaObject::invokeMethod(this, &BackupDialog::finished, Qt::QueuedConnection);
}
