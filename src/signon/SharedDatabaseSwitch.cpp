/*
 * Moves a till to an ODBC data source without its window, and refuses at the first thing that does
 * not fit. It borrows the start steps of ProgramStart and the test and save of DatabaseSettings,
 * so both ways of switching leave the same settings behind. The checks run before the save, and
 * the settings are read back after it.
 */
#include "signon/SharedDatabaseSwitch.h"

#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/Session.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "signon/DatabaseSettings.h"
#include "signon/ProgramStart.h"

#include <QLockFile>

namespace {
using Outcome = SharedDatabaseSwitch::Outcome;
using Result = SharedDatabaseSwitch::Result;

Outcome refused(const QString& text) {
    return {Result::Refused, text};
}
} // namespace

SharedDatabaseSwitch::Outcome
SharedDatabaseSwitch::run(const QString& dataSource, const QString& user, const QString& password) {
    if (dataSource.trimmed().isEmpty())
        return refused(QStringLiteral("Es ist keine ODBC-Datenquelle angegeben."));
    // Used for its single steps only; run() would also show the splash window and check for an
    // update.
    ProgramStart start(m_session);
    if (!start.prepareHome())
        return refused(start.failureText);
    // The running till would keep its connection and write its own settings back.
    QLockFile lock(ProgramStart::lockFilePath(m_session.home.root()));
    // The lock is a local object, so it is held through the test and the save until this method
    // returns.
    if (!lock.tryLock(0))
        return refused(QStringLiteral("Die Kasse läuft gerade mit dem Ordner '%1'. Bitte "
                                      "beenden Sie sie und starten Sie den Befehl noch einmal.")
                           .arg(m_session.home.root()));
    if (!start.openProtocol())
        return refused(start.failureText);
    start.prepareSettings();

    SettingsStore& settings = *m_session.settings;
    // A trial run of the cipher: a password that does not come back unchanged is refused here,
    // before any connection settings are saved.
    if (SettingsCipher::decipher(SettingsCipher::encipher(password, settings.databaseKey()),
                                 settings.databaseKey()) != password)
        return refused(QStringLiteral("Das Passwort enthält Zeichen, die die Kasse nicht "
                                      "speichern kann."));
    DatabaseSettings logic(m_session);
    const DatabaseSettings::Outcome test = logic.testOdbc(dataSource, password, user);
    if (!test.ok)
        return refused(test.text);

    // Reads the settings anew at each call, since it is asked both before and after the save. Name
    // and user are compared without outer blanks, as saveOdbc() stores them, but the password must
    // match exactly.
    const auto saved = [&] {
        const ConnectionSettings c = ConnectionSettings::read(settings);
        return c.useOdbc && c.dataSource == dataSource.trimmed() && c.user == user.trimmed() &&
               c.password == password;
    };
    // Asked after the connection test, so Unchanged also means that the data source could be
    // opened just now.
    if (saved())
        return {Result::Unchanged,
                QStringLiteral("Die Kasse in '%1' nutzt die Datenquelle '%2' schon.")
                    .arg(m_session.home.root(), dataSource.trimmed())};
    // The save goes on past a key it cannot write, as the window's does: read back what stuck.
    if (!logic.saveOdbc(dataSource, password, user) || !saved())
        return refused(QStringLiteral("Die Einstellungen in '%1' konnten nicht gespeichert "
                                      "werden.")
                           .arg(settings.path(SettingsStore::File::Config)));
    return {Result::Switched, QStringLiteral("Die Kasse in '%1' nutzt jetzt die Datenquelle '%2'.")
                                  .arg(m_session.home.root(), dataSource.trimmed())};
}
