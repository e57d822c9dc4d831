#pragma once
#include <QSqlDatabase>
#include <QString>

class FileSystemProbe;
class QSqlError;

// Opens an SQLite file of the till with the checks that keep a wrong or lost file from being
// taken for the till's database. A file that is not an SQLite database, or a database with
// tables but without the marker table of its kind, is refused untouched; without mayCreate so
// is a missing file or one without tables (an empty database in its place would start the
// receipt numbers again). The connection waits for locks (several registers share one file),
// keeps a write-ahead log (not on a network drive, whose machines cannot share it) and writes
// synchronously; then the tables are made or upgraded.
class SqliteFileCheck {
public:
    enum class Kind { Business, Protocol };

    explicit SqliteFileCheck(const FileSystemProbe& probe) : m_probe(probe) {}

    // Adds the connection connectionName and opens path on it. On failure the connection is
    // closed (the caller removes it) and error() says why in German.
    bool open(const QString& connectionName, const QString& path, Kind kind, bool mayCreate);
    // Closes the open connection db and opens path on it again with the same checks (nothing
    // is created): every copy of db works again afterwards. On failure db stays closed.
    bool reopen(QSqlDatabase& db, const QString& path, Kind kind);
    QString error() const { return m_error; }
    // After a successful open of a business file on a network drive: why that is unsafe.
    QString notice() const { return m_notice; }

    // Text telling that path lies on the network file system fileSystem.
    static QString networkText(const QString& path, const QString& fileSystem);
    // German description of an SQLite failure on path that names the cause (not a database,
    // disk full, no write permission).
    static QString failure(const QString& path, const QSqlError& error);
    static QString notCreatedText();

    // Looks at a copy or a chosen file without changing it (read-only, no write-ahead log
    // made): it must be an SQLite database with the till's tables and, with integrity, pass
    // PRAGMA integrity_check. False with a German description in *error.
    static bool checkFile(const QString& path, bool integrity, QString* error);

private:
    bool fail(QSqlDatabase& db, const QString& text);
    bool openOn(QSqlDatabase& db, const QString& path, Kind kind, bool mayCreate);
    QString checkBeforeOpen(const QString& path, bool mayCreate) const;

    const FileSystemProbe& m_probe;
    QString m_error;
    QString m_notice;
};
