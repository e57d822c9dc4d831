/*
 * Opens SQLite files for the till and explains in German why one cannot be used. open() and
 * reopen() first look at the path, then share openOn(), which goes from reading to writing: is it
 * a database, is it one of the till's, then journal mode and schema. They leave the reason for a
 * refusal in m_error and a warning about a usable file in m_notice, both cleared at the start of
 * each call. checkFile() examines a file over a read-only connection of its own and touches
 * neither.
 */
#include "foundation/SqliteFileCheck.h"

#include "foundation/FileSystemProbe.h"
#include "foundation/Schema.h"
#include "foundation/Sql.h"
#include "foundation/SqlDialect.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

// Extended codes carry the primary code in their low byte: 267 & 0xff is 11, so a special form of
// corruption is still recognised. Damage is decided first; other errors may come from the folder,
// which is probed next.
QString SqliteFileCheck::failure(const QString& path, const QSqlError& error) {
    // SQLite's primary result codes: the low byte of the (extended) code Qt reports.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    constexpr int kFull = 13, kNotADatabase = 26, kCorrupt = 11;
    if (code == kNotADatabase)
        return QStringLiteral("'%1' ist keine Datenbank.").arg(path);
    if (code == kCorrupt)
        return QStringLiteral("Die Datenbank '%1' ist beschädigt.").arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    FileSystemProbe::WriteProblem problem = FileSystemProbe::writeProblem(folder);
    // SQLite's own report of a full disk counts even when the probe finds nothing wrong with the
    // folder.
    if (code == kFull && problem == FileSystemProbe::WriteProblem::None)
        problem = FileSystemProbe::WriteProblem::DiskFull;
    if (problem != FileSystemProbe::WriteProblem::None)
        return QStringLiteral("'%1' kann nicht geöffnet werden. %2")
            .arg(path, FileSystemProbe::describe(problem, folder));
    return QStringLiteral("'%1' kann nicht geöffnet werden: %2").arg(path, error.text());
}

QString SqliteFileCheck::networkText(const QString& path, const QString& fileSystem) {
    return QStringLiteral("Die Datenbank '%1' liegt auf einem Netzlaufwerk (%2).\n"
                          "Mehrere Kassen können eine Datenbank-Datei über das Netz nicht "
                          "sicher gemeinsam benutzen. Bitte verwenden Sie dafür die gemeinsame "
                          "PostgreSQL-Datenbank (Datenbank-Einstellungen: ODBC, "
                          "\"DBConn\" = \"ODBC\").")
        .arg(path, fileSystem);
}

// Starts with a line break because it is appended to a sentence that names the file.
QString SqliteFileCheck::notCreatedText() {
    return QStringLiteral("\nEine neue, leere Datenbank wird nur beim ersten Start der Kasse "
                          "angelegt. Bitte stellen Sie die Datenbank aus einer Sicherung wieder "
                          "her oder wählen Sie die richtige Datenbank-Datei.");
}

// Runs before the driver sees the path, since SQLite creates a missing file when it opens one. An
// empty result means go on; a missing file passes only with mayCreate and an existing folder.
QString SqliteFileCheck::checkBeforeOpen(const QString& path, bool mayCreate) const {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("'%1' ist keine Datenbank-Datei.").arg(path);
    if (!info.exists() && !info.dir().exists())
        return QStringLiteral("Der Ordner '%1' existiert nicht.").arg(info.absolutePath());
    if (!info.exists() && !mayCreate)
        return QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(path) +
               notCreatedText();
    return QString();
}

// Closes the connection so that a refused file is not held open. Its name stays registered with
// Qt.
bool SqliteFileCheck::fail(QSqlDatabase& db, const QString& text) {
    m_error = text;
    db.close();
    return false;
}

// When the path is refused, no connection is registered under the name. After a later failure it
// is registered but closed.
bool SqliteFileCheck::open(const QString& connectionName, const QString& path, Kind kind,
                           bool mayCreate) {
    m_error.clear();
    m_notice.clear();
    m_error = checkBeforeOpen(path, mayCreate);
    if (!m_error.isEmpty())
        return false;
    QSqlDatabase db =
        QSqlDatabase::addDatabase(SqlDialect(Engine::SQLite).driverName(), connectionName);
    db.setDatabaseName(path);
    // Several registers may share one file: wait for a lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    return openOn(db, path, kind, mayCreate);
}

// Closes first, so the connection is also closed when the path is then refused. Creating is ruled
// out: a file that vanished in the meantime is reported, not replaced by an empty one.
bool SqliteFileCheck::reopen(QSqlDatabase& db, const QString& path, Kind kind) {
    m_error.clear();
    m_notice.clear();
    db.close();
    m_error = checkBeforeOpen(path, false);
    if (!m_error.isEmpty())
        return false;
    return openOn(db, path, kind, false);
}

bool SqliteFileCheck::openOn(QSqlDatabase& db, const QString& path, Kind kind, bool mayCreate) {
    const SqlDialect dialect(Engine::SQLite);
    const QString network = m_probe.networkFileSystem(path);
    if (!db.open()) {
        m_error = failure(path, db.lastError());
        return false;
    }
    // Whether the file is a database at all, and one of the till, is checked before anything
    // is written to it: a wrong file chosen by mistake stays exactly as it was.
    bool ok = false;
    // Counts every entry of the catalogue, indexes included; only zero or not zero matters below.
    int tables = 0;
    {
        // SQLite reads the file's header at the first statement, not at open(), so a file that is
        // no database usually shows itself here.
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"), {}, &ok);
        if (!ok)
            return fail(db, failure(path, q.lastError()));
        tables = q.next() ? q.value(0).toInt() : 0;
    }
    // An empty file (or a database without tables) is as good as a lost one: it gets the
    // schema only where a new database may be made.
    if (tables == 0 && !mayCreate)
        return fail(db, QStringLiteral("Die Datenbank-Datei '%1' ist leer.").arg(path) +
                            notCreatedText());
    // One table stands for each kind, so a protocol file without tbl_config is refused as a
    // business database. A database with no tables skips this test, as it is about to get its
    // schema.
    const QString marker =
        kind == Kind::Protocol ? QStringLiteral("tbl_auswertung") : QStringLiteral("tbl_config");
    if (tables > 0 && !dialect.hasTable(db, marker))
        return fail(db, QStringLiteral("'%1' ist keine Datenbank der Kasse.").arg(path));
    // The write-ahead log lives in shared memory of one machine: on a network drive several
    // registers would each see their own, and the file breaks.
    const QString journal = network.isEmpty() ? QStringLiteral("PRAGMA journal_mode=WAL")
                                              : QStringLiteral("PRAGMA journal_mode=DELETE");
    {
        QSqlQuery q = Sql::exec(db, journal, {}, &ok);
        // A file another register still holds in WAL mode cannot leave it.
        const QString mode = ok && q.next() ? q.value(0).toString().toLower() : QString();
        if (!ok)
            return fail(db, failure(path, q.lastError()));
        if (!network.isEmpty() && mode != QLatin1String("delete"))
            return fail(db, networkText(path, network) +
                                QStringLiteral("\nDie Datei ist gerade an einer anderen Kasse "
                                               "geöffnet."));
    }
    {
        // With FULL, a commit in WAL mode waits until the log is synced to disk, so a committed
        // booking outlasts a power cut.
        QSqlQuery q = Sql::exec(db, QStringLiteral("PRAGMA synchronous=FULL"), {}, &ok);
        if (!ok)
            return fail(db, failure(path, q.lastError()));
    }
    // Filled by the business schema only; for a protocol file it stays empty and adds nothing to
    // the message.
    QString why;
    ok = kind == Kind::Protocol ? Schema::createProtocol(db) : Schema::createBusiness(db, &why);
    if (!ok) {
        const QString folder = QFileInfo(path).absolutePath();
        const FileSystemProbe::WriteProblem problem = FileSystemProbe::writeProblem(folder);
        return fail(db,
                    problem != FileSystemProbe::WriteProblem::None
                        ? QStringLiteral("'%1' kann nicht eingerichtet werden. %2")
                              .arg(path, FileSystemProbe::describe(problem, folder))
                        : QStringLiteral("'%1' ist keine gültige Datenbank der Kasse.").arg(path) +
                              (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
    }
    // A business file on a network drive is still opened; the text becomes a notice instead of an
    // error.
    if (!network.isEmpty() && kind == Kind::Business)
        m_notice = networkText(path, network);
    return true;
}

bool SqliteFileCheck::checkFile(const QString& path, bool integrity, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(path));
    // SQLite would open a file of zero bytes as a valid database without tables, so it is caught
    // by its size.
    if (info.size() == 0)
        return fail(QStringLiteral("Die Datenbank-Datei '%1' ist leer.").arg(path));
    const QString name = Sql::newConnectionName("check");
    // Collects the reason, so that no return leaves the block before the connection is closed and
    // removed.
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect(Engine::SQLite).driverName(), name);
        db.setDatabaseName(path);
        // Read-only, so the check cannot create or alter the database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            message = failure(path, db.lastError());
        } else {
            bool ok = false;
            {
                QSqlQuery q =
                    Sql::exec(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"), {}, &ok);
                if (!ok)
                    message = failure(path, q.lastError());
            }
            // Looks for the business table only, so a protocol file without it does not pass.
            if (ok && !SqlDialect(Engine::SQLite).hasTable(db, QStringLiteral("tbl_config")))
                message = QStringLiteral("'%1' ist keine Datenbank der Kasse.").arg(path);
            if (message.isEmpty() && integrity) {
                // A sound file gives the single row "ok". Otherwise the rows describe the damage,
                // and the first one goes into the message.
                QSqlQuery q = Sql::exec(db, QStringLiteral("PRAGMA integrity_check"), {}, &ok);
                const QString result = ok && q.next() ? q.value(0).toString() : QString();
                if (!ok)
                    message = failure(path, q.lastError());
                else if (result != QLatin1String("ok"))
                    message =
                        QStringLiteral("Die Datenbank '%1' ist beschädigt: %2").arg(path, result);
            }
            db.close();
        }
    }
    // Stands after the block because the handle and its queries must be gone before the connection
    // is removed.
    QSqlDatabase::removeDatabase(name);
    return message.isEmpty() || fail(message);
}
