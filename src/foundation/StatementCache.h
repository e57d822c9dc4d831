#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

// Statements of one connection that are prepared once and then run again and again with new
// values. Preparing costs more than running: SQLite parses the text every time, and the ODBC
// driver for PostgreSQL spends three round trips on the server to prepare a statement and
// free it again. The booking runs the same few statements for every receipt.
//
// The queries belong to the connection they were prepared on: clear() them before that
// connection is closed or removed.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // One run of a cached statement. Rows are read through query(); when it goes out of scope
    // the statement lets go of its rows (it stays prepared), so a half-read SELECT never holds
    // a read lock on SQLite.
    class Run {
    public:
        Run(std::shared_ptr<QSqlQuery> query, bool ok, QString error)
            : m_query(std::move(query)), m_ok(ok), m_error(std::move(error)) {}
        Run(Run&& other) noexcept = default;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        Run& operator=(Run&&) = delete;
        ~Run() {
            if (m_query)
                m_query->finish();
        }
        bool ok() const { return m_ok; }
        QString error() const { return m_error; }
        // Only when ok().
        QSqlQuery& query() { return *m_query; }

    private:
        std::shared_ptr<QSqlQuery> m_query;
        bool m_ok;
        QString m_error;
    };

    // Runs sql on db with the values bound in order, preparing it on first use. Statements of
    // another connection than the last one used are dropped first.
    Run exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args);

    void clear();

private:
    // Receipts differ in their number of lines, so the texts of multi-row inserts vary; the
    // cache starts afresh rather than growing without bound.
    static constexpr int kMaxStatements = 64;
    QString m_connection;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};
