/*
 * Reads, tests and saves the stored choice between a database file and an ODBC data source, and
 * also connects backups and compacts a database file. The keys in "GLOBAL" are the shared state:
 * read() deciphers the passwords that saveFile() and saveOdbc() enciphered with the same database
 * key. The tests write no setting and the saves run no test, so a caller that wants only working
 * settings has to test first. Paths for testing and compacting go through resolve(), while the
 * saves store the text as given, without its outer blanks.
 */
#include "signon/DatabaseSettings.h"

#include "foundation/ConfigDefaults.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/DatabaseCompaction.h"
#include "foundation/OdbcDataSources.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "foundation/SqliteFileCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");

QString okText() {
    return QStringLiteral("Die Verbindung mit der Datenbank ist erfolgreich.");
}
QString failText(const QString& why) {
    return QStringLiteral("Keine Verbindung mit der Datenbank.\r\n") + why;
}
} // namespace

QString DatabaseSettings::resolve(const QString& path) const {
    return ConnectionSettings::resolve(m_session.home, path);
}

// "DBConn" is the switch: any text that is not blank means ODBC, and a blank value means the file.
// The values of both kinds are returned whichever is active, because saving one kind leaves the
// path, name and password of the other in place.
DatabaseSettings::Values DatabaseSettings::read() const {
    SettingsStore& s = *m_session.settings;
    Values v;
    v.odbc = !s.readConfigValue(kGlobal, QStringLiteral("DBConn")).trimmed().isEmpty();
    v.path = s.readConfigValue(kGlobal, QStringLiteral("DBPath"));
    v.password = SettingsCipher::decipher(s.readConfigValue(kGlobal, QStringLiteral("DBPass")),
                                          s.databaseKey());
    v.dataSource = s.readConfigValue(kGlobal, QStringLiteral("DBODBCName"));
    v.odbcPassword = SettingsCipher::decipher(
        s.readConfigValue(kGlobal, QStringLiteral("DBODBCPass")), s.databaseKey());
    return v;
}

DatabaseSettings::Outcome DatabaseSettings::testFile(const QString& path) const {
    if (path.trimmed().isEmpty())
        return {false, failText(QStringLiteral("Es ist keine Datenbank-Datei angegeben."))};
    QString why;
    if (!SqliteFileCheck::checkFile(resolve(path), false, &why))
        return {false, failText(why)};
    return {true, okText()};
}

DatabaseSettings::Outcome DatabaseSettings::testOdbc(const QString& dataSource,
                                                     const QString& password,
                                                     const QString& user) const {
    if (dataSource.trimmed().isEmpty())
        return {false, failText(QStringLiteral("Es ist keine ODBC-Datenquelle angegeben."))};
    // A generated name keeps the test apart from the connections in use: addDatabase() with a name
    // already taken would replace that connection.
    const QString name = Sql::newConnectionName("odbctest");
    QString why;
    {
        // The handle lives only in this inner block. Qt wants every QSqlDatabase object of a
        // connection gone before removeDatabase() is called, otherwise it warns that the
        // connection is still in use. The error text is therefore copied into why while the handle
        // still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // The bare name: the driver makes "DSN=name" of it; without a user the data source's.
        db.setDatabaseName(dataSource.trimmed());
        if (!user.isEmpty())
            db.setUserName(user);
        if (!password.isEmpty())
            db.setPassword(password);
        if (!db.open())
            why = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        return {false, failText(why)};
    return {true, okText()};
}

// Clearing "DBConn" is what makes the file the active choice; the ODBC keys keep their values. A
// path typed as " data/shop.posdb " is stored as "data/shop.posdb", still relative, and the
// protocol entry names just "shop.posdb".
bool DatabaseSettings::saveFile(const QString& path, const QString& password) {
    if (path.trimmed().isEmpty())
        return false;
    SettingsStore& s = *m_session.settings;
    // Errors are ignored key by key, as every save of the settings does.
    s.writeConfigValue(kGlobal, QStringLiteral("DBConn"), QString());
    s.writeConfigValue(kGlobal, QStringLiteral("DBPath"), path.trimmed());
    // An empty password is stored as an empty value and not as the cipher text of an empty string.
    s.writeConfigValue(kGlobal, QStringLiteral("DBPass"),
                       password.isEmpty() ? QString()
                                          : SettingsCipher::encipher(password, s.databaseKey()));
    m_session.database->storeChecksum();
    s.commitConfig();
    m_session.protocol->write(QStringLiteral("Speichern Datenbank-Einstellung: ") +
                              QFileInfo(path.trimmed()).fileName());
    return true;
}

// "DBPath" and "DBPass" are not touched, so the file settings are still there when the till goes
// back to a file. A blank user is written as well, which removes a user saved earlier.
bool DatabaseSettings::saveOdbc(const QString& dataSource, const QString& password,
                                const QString& user) {
    if (dataSource.trimmed().isEmpty())
        return false;
    SettingsStore& s = *m_session.settings;
    s.writeConfigValue(kGlobal, QStringLiteral("DBConn"), QStringLiteral("ODBC"));
    s.writeConfigValue(kGlobal, QStringLiteral("DBODBCName"), dataSource.trimmed());
    s.writeConfigValue(kGlobal, QStringLiteral("DBODBCUser"), user.trimmed());
    s.writeConfigValue(kGlobal, QStringLiteral("DBODBCPass"),
                       password.isEmpty() ? QString()
                                          : SettingsCipher::encipher(password, s.databaseKey()));
    m_session.protocol->write(QStringLiteral("ODBC-Daten gespeichert."));
    m_session.database->storeChecksum();
    // The commit follows the four key writes, so that one commit covers the whole ODBC choice.
    s.commitConfig();
    return true;
}

// A blank setting gives an empty path, not the home folder. "/media/stick/" is only cleaned to
// "/media/stick", while "backupdata" has no leading slash and is resolved against the home folder.
QString DatabaseSettings::backupFolder() const {
    const QString stored = m_session.settings->readConfigValue(QStringLiteral("SERVICE"),
                                                               QStringLiteral("DBsavepath"));
    const QString p = stored.trimmed();
    if (p.isEmpty())
        return QString();
    // An absolute path stays absolute, also while its drive (a USB stick) is not mounted and
    // not even its parent folder is there: the message names it, and no backup goes to a
    // folder of that name below the home folder. The stored Windows forms ("\backupdata")
    // are below the home folder.
    if (p.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(p);
    return resolve(p);
}

QList<BackupFolderList::Row> DatabaseSettings::backupRows() const {
    return BackupFolderList::read(backupFolder());
}

// Only hands back a path and saves nothing, so the database in use stays the same until the caller
// saves. databasePath must point to a string; it is set on success and left alone on failure. An
// entry that is not a ZIP archive is returned as it stands, without a look at the file.
DatabaseSettings::Outcome DatabaseSettings::connectBackup(const QString& name,
                                                          QString* databasePath) const {
    const QString chosen = QDir(backupFolder()).filePath(name);
    if (!name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        *databasePath = chosen;
        return {true, QString()};
    }
    // No engine opens a ZIP archive: its database is unpacked beside the one in use, as a new
    // file, so the file in use is never overwritten.
    const QString current = resolve(
        read().path.trimmed().isEmpty() ? QStringLiteral("data/db_source.posdb") : read().path);
    QString restored;
    QString why;
    // With no "DBPath" stored, the fallback "data/db_source.posdb" makes the "data" folder of the
    // home folder the place to unpack into. The name of the new file comes back in restored.
    if (!DatabaseBackup::restoreBeside(chosen, QFileInfo(current).absolutePath(), &restored, &why))
        return {
            false,
            QStringLiteral("Die Sicherung '%1' kann nicht verbunden werden.\n\n%2").arg(name, why)};
    *databasePath = restored;
    return {true, QString()};
}

// The main connection is closed even when path names another file than the one in use. runner must
// not return before the work is done: the work refers to local variables of this method, and ok
// and why are read right after it.
DatabaseSettings::Outcome DatabaseSettings::compact(const QString& path, const Runner& runner) {
    Database& db = *m_session.database;
    // Remembered so that a connection that was closed before the call is not opened by it.
    const bool wasOpen = db.isMainOpen();
    db.closeMain();
    const QString file = resolve(path);
    QString why;
    bool ok = false;
    const auto work = [&] { ok = DatabaseCompaction::compact(file, &why); };
    if (runner)
        runner(work);
    else
        work();
    // This comes before the result is looked at, so the main connection is opened again after a
    // failed compaction too, in the mode the session was in.
    if (wasOpen)
        db.openMain(m_session.trainingMode);
    if (!ok)
        return {false, why};
    return {true, QFileInfo(file).fileName() +
                      QStringLiteral("\nwurde erfolgreich komprimiert.\nStarten Sie die Software "
                                     "neu.")};
}

QString DatabaseSettings::defaultPassword() {
    return ConfigDefaults::builtInDatabasePassword();
}

QStringList DatabaseSettings::dataSources() {
    return OdbcDataSources::names();
}
