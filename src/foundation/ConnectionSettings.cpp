/*
 * Loads and saves the database connection in the "GLOBAL" section and turns the configured path
 * into a usable one. The password is plain in the object and enciphered in the settings, with the
 * same key both ways.
 */
#include "foundation/ConnectionSettings.h"

#include "foundation/HomeFolder.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
} // namespace

ConnectionSettings ConnectionSettings::read(SettingsStore& settings) {
    ConnectionSettings c;
    // Any text that is not blank selects ODBC; write() itself stores "ODBC" or nothing.
    c.useOdbc = !settings.readConfigValue(kGlobal, QStringLiteral("DBConn")).trimmed().isEmpty();
    c.dataSource = settings.readConfigValue(kGlobal, QStringLiteral("DBODBCName"));
    c.user = settings.readConfigValue(kGlobal, QStringLiteral("DBODBCUser"));
    const QString stored = settings.readConfigValue(kGlobal, QStringLiteral("DBODBCPass"));
    if (!stored.isEmpty())
        c.password = SettingsCipher::decipher(stored, settings.databaseKey());
    c.path = settings.readConfigValue(kGlobal, QStringLiteral("DBPath"));
    return c;
}

bool ConnectionSettings::write(SettingsStore& settings) const {
    // An empty password is stored as empty text, which read() leaves undeciphered.
    const QString stored =
        password.isEmpty() ? QString() : SettingsCipher::encipher(password, settings.databaseKey());
    // The chain stops at the first failure, so the commit is reached only after all five values
    // were accepted.
    return settings.writeConfigValue(kGlobal, QStringLiteral("DBConn"),
                                     useOdbc ? QStringLiteral("ODBC") : QString()) &&
           settings.writeConfigValue(kGlobal, QStringLiteral("DBODBCName"), dataSource) &&
           settings.writeConfigValue(kGlobal, QStringLiteral("DBODBCUser"), user) &&
           settings.writeConfigValue(kGlobal, QStringLiteral("DBODBCPass"), stored) &&
           settings.writeConfigValue(kGlobal, QStringLiteral("DBPath"), path) &&
           settings.commitConfig();
}

QString ConnectionSettings::resolvedPath(const HomeFolder& home) const {
    return resolve(home, path.trimmed().isEmpty() ? defaultPath() : path);
}

QString ConnectionSettings::resolve(const HomeFolder& home, const QString& path) {
    const QString p = path.trimmed();
    // An existing absolute path is kept and only tidied ("/srv/a/../b.posdb" becomes
    // "/srv/b.posdb"); everything else, including an absolute path that does not exist, is left to
    // the home folder.
    if (p.startsWith(QLatin1Char('/')) && QFileInfo::exists(p))
        return QDir::cleanPath(p);
    return home.resolve(p);
}
