#pragma once
#include "signon/SignOnRoute.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class LoginWindow;
struct Session;

// Which top-level window of the till is open: the login, the register or the back office
// (or the database settings when there is no database, or the backup dialog after the
// register closed). Opening one closes the one before;
// closing the last one ends the program.
//
// The register and the office are made by factories the program installs; without one a plain
// stand-in opens. The register never opens while the office is locked by the clock check.
class AppNavigator : public QObject {
    Q_OBJECT
public:
    using RegisterFactory = std::function<QWidget*(Session&, AppNavigator&)>;
    using OfficeFactory = std::function<QWidget*(Session&, AppNavigator&, bool locked)>;
    using DatabaseSettingsFactory =
        std::function<QWidget*(Session&, AppNavigator&, const QString& error)>;

    explicit AppNavigator(Session& session, QObject* parent = nullptr);
    ~AppNavigator() override;

    void setRegisterFactory(RegisterFactory f) { m_registerFactory = std::move(f); }
    void setOfficeFactory(OfficeFactory f) { m_officeFactory = std::move(f); }
    void setDatabaseSettingsFactory(DatabaseSettingsFactory f) { m_databaseFactory = std::move(f); }
    // The regional format the login checks against (the system's by default).
    void setLocale(const QLocale& locale) { m_locale = locale; }
    // The splash window of the start; closed when the first window opens.
    void setSplash(QWidget* splash) { m_splash = splash; }

    // Loads the login (its checks may route on at once) and shows it.
    void showLogin();
    // False (after telling the user) while the office is locked.
    bool showRegister();
    void showOffice(bool locked);
    // The database settings window (a factory's, else DatabaseSettingsWindow); its "beenden"
    // ends the program, as does "speichern" (after asking for a restart).
    void showDatabaseSettings(const QString& error);
    // The backup dialog after the register closed ("DBsave" = "1"); settingsAllowed shows its
    // "Einstellungen".
    void showBackupDialog(bool settingsAllowed);
    void route(SignOnRoute route);
    // The register's and office's way out: signs the operator off and opens the login.
    void changeOperator();
    // Closes every window of the till.
    void closeAll();

    QWidget* currentWindow() const { return m_current; }
    LoginWindow* loginWindow() const;

    static QString lockedText();

signals:
    void windowChanged(QWidget* window);
    void quitRequested();

private:
    void open(QWidget* window);

    Session& m_session;
    RegisterFactory m_registerFactory;
    OfficeFactory m_officeFactory;
    DatabaseSettingsFactory m_databaseFactory;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_splash;
    bool m_loginShown = false;
    QLocale m_locale = QLocale::system();
};
