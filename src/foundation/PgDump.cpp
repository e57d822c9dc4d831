/*
 * Runs the PostgreSQL client programs to back up a database and to check the result. targetOf()
 * turns a data source into connection details, dump() passes them to pg_dump, and checkDump() lets
 * pg_restore list the finished file. Both runs find their program through program(), wait with a
 * time limit and count as successful only after a normal exit with code 0. Failures come back as
 * false with a German text for the user.
 */
#include "foundation/PgDump.h"

#include "foundation/OdbcDataSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {
// Returns false in every case, so a caller can report and leave in one statement. error may be
// null when the caller does not want the text.
bool failWith(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// A dump of a large database takes its time; a server that stops answering must not hold the
// backup forever.
constexpr int kDumpLimitMs = 60 * 60 * 1000;
constexpr int kListLimitMs = 5 * 60 * 1000;

// Reading empties the error channel, so a second call would not return the same text again.
QString outputOf(QProcess& p) {
    return QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}
} // namespace

QString PgDump::program(const QString& name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps each version's programs in a directory of its own, such as
    // /usr/lib/postgresql/16/bin, which is normally not on PATH.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList dirs = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, newest first: as text, "9" would come before "16". A name that is no
    // whole number, such as "9.6", counts as 0 and goes to the end.
    std::sort(dirs.begin(), dirs.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : dirs) {
        const QString candidate = versions.filePath(v + QStringLiteral("/bin/") + name);
        // A version directory without this program is passed over, so an older installation can
        // still supply it.
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

bool PgDump::targetOf(const QString& dataSource, const QString& password, Target* target,
                      QString* error) {
    const OdbcDataSources::Entry e = OdbcDataSources::entry(dataSource);
    if (!e.found)
        return failWith(
            error,
            QStringLiteral("Die ODBC-Datenquelle '%1' ist nicht eingerichtet.").arg(dataSource));
    if (e.database.isEmpty())
        return failWith(
            error,
            QStringLiteral("Die ODBC-Datenquelle '%1' nennt keine Datenbank.").arg(dataSource));
    // Filled locally and handed over at the end, so *target is untouched on failure. An empty
    // host, port or user is accepted, and schema stays empty, which means the whole database.
    Target t;
    t.dataSource = dataSource;
    t.host = e.host;
    t.port = e.port;
    t.database = e.database;
    t.user = e.user;
    t.password = password;
    *target = t;
    return true;
}

QStringList PgDump::dumpArguments(const Target& target, const QString& dumpFile) {
    // --no-password: pg_dump must never wait for a password on a terminal nobody sees.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + dumpFile};
    // Empty fields add no option, which leaves the choice to pg_dump's own defaults, such as the
    // local socket for a missing host. Joining name and value with "=" keeps a value that starts
    // with "-" from being taken for an option.
    if (!target.host.isEmpty())
        args << QStringLiteral("--host=") + target.host;
    if (!target.port.isEmpty())
        args << QStringLiteral("--port=") + target.port;
    if (!target.user.isEmpty())
        args << QStringLiteral("--username=") + target.user;
    if (!target.schema.isEmpty())
        args << QStringLiteral("--schema=") + target.schema;
    // The database name as its own argument after "--": a name starting with "-" stays a name.
    args << QStringLiteral("--") << target.database;
    return args;
}

bool PgDump::dump(const Target& target, const QString& dumpFile, QString* error) {
    const QString exe = program(QStringLiteral("pg_dump"));
    if (exe.isEmpty())
        return failWith(error, QStringLiteral("Das Programm pg_dump ist nicht installiert "
                                              "(Debian-Paket postgresql-client)."));
    // An existing file is refused before anything runs, because the failure path below deletes
    // dumpFile and would take an earlier backup with it.
    if (QFileInfo::exists(dumpFile))
        return failWith(error, QStringLiteral("Die Datei '%1' gibt es schon.").arg(dumpFile));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password inherited from this program's own environment must not be used for a target that
    // has none.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!target.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), target.password);
    p.setProcessEnvironment(env);
    p.setProgram(exe);
    p.setArguments(dumpArguments(target, dumpFile));
    p.start();
    // The order matters: waiting for the end makes sense only after a start, and the exit code is
    // meaningful only after a normal exit. When the time limit passes, waitForFinished() returns
    // false with the process still running.
    bool ok = p.waitForStarted() && p.waitForFinished(kDumpLimitMs) &&
              p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) {
        // The reason is settled before the kill, since afterwards the process no longer counts as
        // running and a timeout would look like an ordinary failure.
        const QString why = p.state() == QProcess::Running
                                ? QStringLiteral("keine Antwort vom Datenbank-Server")
                                : outputOf(p);
        if (p.state() == QProcess::Running) {
            p.kill();
            // Waits until the process is gone, so that pg_dump is no longer writing when the file
            // is removed.
            p.waitForFinished();
        }
        QFile::remove(dumpFile);
        return failWith(error, QStringLiteral("pg_dump konnte die Datenbank '%1' nicht sichern: %2")
                                   .arg(target.database, why));
    }
    return true;
}

bool PgDump::checkDump(const QString& dumpFile, QString* error) {
    const QString exe = program(QStringLiteral("pg_restore"));
    if (exe.isEmpty())
        return failWith(error, QStringLiteral("Das Programm pg_restore ist nicht installiert "
                                              "(Debian-Paket postgresql-client)."));
    QProcess p;
    p.setProgram(exe);
    // Listing needs only the file and no server, so neither connection options nor a password are
    // passed.
    p.setArguments({QStringLiteral("--list"), QStringLiteral("--"), dumpFile});
    p.start();
    const bool ok = p.waitForStarted() && p.waitForFinished(kListLimitMs) &&
                    p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) {
        if (p.state() == QProcess::Running) {
            p.kill();
            p.waitForFinished();
        }
        // Unlike dump(), this leaves the file in place; what happens to an unreadable backup is up
        // to the caller.
        return failWith(
            error,
            QStringLiteral("Die Sicherung '%1' ist nicht lesbar: %2").arg(dumpFile, outputOf(p)));
    }
    return true;
}

// Only builds text and runs nothing. With host "db1", port "5432", no user and file "a.dump" it
// gives "pg_restore -h db1 -p 5432 -d NEUE_DATENBANK a.dump". The password is left out.
QString PgDump::restoreCommand(const Target& target, const QString& dumpFileName) {
    QStringList parts{QStringLiteral("pg_restore")};
    if (!target.host.isEmpty())
        parts << QStringLiteral("-h ") + target.host;
    if (!target.port.isEmpty())
        parts << QStringLiteral("-p ") + target.port;
    if (!target.user.isEmpty())
        parts << QStringLiteral("-U ") + target.user;
    parts << QStringLiteral("-d NEUE_DATENBANK") << dumpFileName;
    return parts.join(QLatin1Char(' '));
}
