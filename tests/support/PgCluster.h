#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL server of one test's own, on 127.0.0.1, for tests that stop, restart and cut off
// their server (the shared server of the test run must stay up for the other tests). It has a
// database "leergut" and an ODBC data source for it; start() writes that source into an
// odbc.ini of its own and points ODBCINI at it.
//
// Needs the PostgreSQL 15 server binaries (Debian package postgresql); as root the server runs
// as the user postgres.
class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Whether this machine can run one ("" when it can, else why not).
    static QString unavailableReason();

    // Makes the cluster, starts it and writes the data source, and one more data source for
    // each (name, port) of relays: the same database reached over another port. The process's
    // ODBC library reads the data sources once, so all are written here. False with error()
    // on failure.
    bool setUp(const QList<QPair<QString, int>>& relays = {});
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The ODBC data source of the database "leergut".
    static QString dataSource() { return QStringLiteral("leergut_outage"); }

    bool start();
    // pg_ctl stop/restart with the mode "fast" or "immediate"; waits until it is done.
    bool stop(const QString& mode = QStringLiteral("fast"));
    bool restart(const QString& mode = QStringLiteral("fast"));
    // Ends every other session of the database "leergut" (pg_terminate_backend); their count.
    int terminateSessions();
    // Empties the database "leergut" (a new public schema): the next connection makes the
    // till's tables anew.
    bool clear();
    // Runs SQL through psql on the database "leergut"; its output (tuples only).
    QString psql(const QString& sql, bool* ok = nullptr);

private:
    QString serverFolder() const;
    bool pgCtl(const QStringList& arguments);
    bool runAsServerUser(const QString& program, const QStringList& arguments,
                         QString* output = nullptr);
    bool writeOdbcIni();

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_error;
    QStringList m_sources; // "name=port"
    bool m_running = false;
};
