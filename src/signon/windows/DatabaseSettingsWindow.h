#pragma once
#include "signon/DatabaseSettings.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
struct Session;

// The database settings " Tarvel Leergut ::: Datenbank - Einstellungen": the file frame
// (database file, password, backup list of the backup folder, compaction, default password)
// or the ODBC frame (data source and password), switched by "Standard" and "ODBC". A thin
// shell over DatabaseSettings.
class DatabaseSettingsWindow : public QWidget {
    Q_OBJECT
public:
    // error: why the database could not be opened ("" when opened for another reason).
    DatabaseSettingsWindow(Session& session, const QString& error, QWidget* parent = nullptr);

    bool showsOdbcFrame() const;
    void showFileFrame();
    void showOdbcFrame();
    // Refills the backup list from the backup folder.
    void fillBackupList();

signals:
    // "speichern" saved new settings: every window closes and the program must start again
    // (the message was shown).
    void restartRequired();
    // "beenden".
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* button(const QString& caption, const char* name, QWidget* parent);
    void connectBackup();
    void search();
    void saveFile();
    void saveOdbc();
    void testFile();
    void testOdbc();
    void chooseDataSource();
    void compact();
    void restoreDefaultPassword();
    void setBusy(bool busy);
    // "beenden" (also the window's close button): stores the check sum; finished.
    void exitWindow();

    Session& m_session;
    DatabaseSettings m_logic;
    QLabel* m_error = nullptr;
    QGroupBox* m_fileFrame = nullptr;
    QGroupBox* m_odbcFrame = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_dataSource = nullptr;
    QLineEdit* m_odbcPassword = nullptr;
    QTreeWidget* m_backups = nullptr;
    QPushButton* m_connect = nullptr;
    QProgressBar* m_busy = nullptr;
    bool m_working = false;
    bool m_done = false; // finished or restartRequired was sent
};
