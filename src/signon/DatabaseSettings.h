#pragma once
#include "foundation/BackupFolderList.h"
#include "foundation/DatabaseBackup.h"

#include <QList>
#include <QString>
#include <functional>

struct Session;

// What the database settings window does, without widgets: the connection tests of the file
// and the ODBC data source, saving either, the backup list and connecting one of its entries,
// compaction and the default password. Every text it returns is the German message to show.
class DatabaseSettings {
public:
    explicit DatabaseSettings(Session& session) : m_session(session) {}

    struct Values {
        bool odbc = false;
        QString path;         // "DBPath" as stored
        QString password;     // deciphered "DBPass"
        QString dataSource;   // "DBODBCName"
        QString odbcPassword; // deciphered "DBODBCPass"
    };
    Values read() const;

    struct Outcome {
        bool ok = false;
        QString text;
    };

    // The connection tests: a new connection of its own, never the main connection. The file
    // is opened read-only and must be a database of the till.
    Outcome testFile(const QString& path) const;
    // user "" signs on as the user the data source names.
    Outcome testOdbc(const QString& dataSource, const QString& password,
                     const QString& user = QString()) const;

    // "speichern": false (nothing written) for a blank box. Writes the keys (the password
    // enciphered with the database key), stores the check sum, commits and writes the
    // protocol entry. The window knows no user: its save leaves "DBODBCUser" empty, so the
    // data source's own user applies.
    bool saveFile(const QString& path, const QString& password);
    bool saveOdbc(const QString& dataSource, const QString& password,
                  const QString& user = QString());

    // The backup folder "DBsavepath" as a path, and its list.
    QString backupFolder() const;
    QList<BackupFolderList::Row> backupRows() const;

    // "verbinden" for the entry name of the backup list: the path that goes into the database
    // box. A ZIP archive is unpacked beside the database in use as a new file and checked;
    // a damaged archive fails with a German message and changes nothing.
    Outcome connectBackup(const QString& name, QString* databasePath) const;

    // Runs a piece of work that touches no connection of the caller (inline by default; the
    // window runs it on a worker thread).
    using Runner = std::function<void(const std::function<void()>&)>;
    // "Datenbank komprimieren" on the file of the box: the main connection is closed first
    // and opened again afterwards; the compaction itself goes through runner.
    Outcome compact(const QString& path, const Runner& runner = {});

    // The built-in default database password (the deciphered default of "DBPass").
    static QString defaultPassword();

    // The file of a path as stored or typed (relative to the home folder, or absolute).
    QString resolve(const QString& path) const;

    // The data sources to choose from.
    static QStringList dataSources();

private:
    Session& m_session;
};
