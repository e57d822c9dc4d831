/*
 * Finds a prepared query by its SQL text, prepares it on a miss, binds the values by position and
 * runs it. One connection name is served at a time; another one empties the cache first. The
 * returned Run shares ownership of the query, so emptying the cache does not destroy one still
 * being read.
 */
#include "foundation/StatementCache.h"

#include "foundation/ConnectionHealth.h"

#include <QSqlError>

StatementCache::~StatementCache() {
    clear();
}

void StatementCache::clear() {
    m_queries.clear();
    m_connection.clear();
}

StatementCache::Run StatementCache::exec(const QSqlDatabase& db, const QString& sql,
                                         const QVariantList& args) {
    if (db.connectionName() != m_connection) {
        clear();
        m_connection = db.connectionName();
    }
    std::shared_ptr<QSqlQuery>& slot = m_queries[sql];
    if (!slot) {
        // The lookup has already added an empty slot, so the 65th text empties the cache; slot
        // then dangles, hence the fresh call.
        if (m_queries.size() > kMaxStatements) {
            m_queries.clear();
            return exec(db, sql, args);
        }
        auto q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            ConnectionHealth::failed(db, *q);
            const QString error = q->lastError().text();
            m_queries.remove(sql);
            return Run(nullptr, false, error);
        }
        slot = q;
    }
    std::shared_ptr<QSqlQuery> q = slot;
    for (int i = 0; i < args.size(); ++i)
        q->bindValue(i, args.at(i));
    const bool ok = q->exec();
    if (!ok)
        ConnectionHealth::failed(db, *q);
    QString error = ok ? QString() : q->lastError().text();
    return Run(std::move(q), ok, std::move(error));
}
