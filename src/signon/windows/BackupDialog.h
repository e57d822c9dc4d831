#pragma once
#include "foundation/DatabaseBackup.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
struct Session;

// The backup dialog "Datenbank-Sicherungskopie", shown after the register closed when "DBsave"
// of "SERVICE" is "1": the last backup, the backup folder and "Sicherung beginnen", which packs
// a verified copy of the business database (or a pg_dump of the shared PostgreSQL database)
// into a dated archive there. The work runs on a worker thread; a busy indicator and the
// blinking "... warten Sie bitte ..." show it, and the window stays responsive.
class BackupDialog : public QWidget {
    Q_OBJECT
public:
    // settingsAllowed: operator 1 or an operator with UserSetting5 ("Einstellungen" shown).
    BackupDialog(Session& session, bool settingsAllowed, QWidget* parent = nullptr);

    // "Sicherung beginnen"; returns when the backup is done (events go on meanwhile).
    void startBackup();
    bool isRunning() const { return m_running; }
    // The result of the last backup.
    const DatabaseBackup::Result& lastResult() const { return m_result; }
    // The request "Sicherung beginnen" builds from the settings.
    DatabaseBackup::Request request() const;

signals:
    // The dialog is done and the program ends.
    void finished();
    // "Einstellungen": the database settings window opens instead.
    void settingsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void blink();
    void setRunning(bool running);
    // "Programm beenden" (also the window's close button): check sum, protocol, end.
    void exitProgram();
    void endProgram();

    Session& m_session;
    QLabel* m_last = nullptr;
    QLabel* m_folder = nullptr;
    QCheckBox* m_compress = nullptr;
    QLabel* m_wait = nullptr;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_settings = nullptr;
    QTimer* m_timer = nullptr;
    int m_tick = 0;
    bool m_running = false;
    bool m_done = false; // finished was sent
    DatabaseBackup::Result m_result;
};
