/*
 * Runs SQL over Qt connections, with exec() as the common path: the other statement helpers build
 * their text and values and hand both to it. A failure in exec() is reported to ConnectionHealth
 * there, so callers only translate it into their own result. The remaining functions name
 * connections and take them down again.
 */
#include "foundation/Sql.h"

#include "foundation/ConnectionHealth.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QStringList>

QSqlQuery Sql::exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args,
                    bool* ok) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool done = q.prepare(sql);
    if (done) {
        for (const QVariant& v : args)
            q.addBindValue(v);
        done = q.exec();
    }
    if (!done)
        ConnectionHealth::failed(db, q);
    if (ok)
        *ok = done;
    return q;
}

QVariant Sql::scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& args,
                     const QVariant& fallback) {
    bool ok = false;
    QSqlQuery q = exec(db, sql, args, &ok);
    // A row whose first column is NULL counts as a result: the null value is returned, not the
    // fallback.
    if (!ok || !q.next())
        return fallback;
    return q.value(0);
}

namespace {
// Columns A and B of table t give "INSERT INTO t (A,B) VALUES (?,?)". valuesOf() walks the same
// list, so marks and values stay in step.
QString insertText(const QString& table, const Sql::Columns& columns) {
    QStringList names;
    QStringList marks;
    for (const auto& c : columns) {
        names << c.first;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QVariantList valuesOf(const Sql::Columns& columns) {
    QVariantList v;
    for (const auto& c : columns)
        v << c.second;
    return v;
}
} // namespace

qint64 Sql::insert(const QSqlDatabase& db, const QString& table, const Columns& columns,
                   const QString& keyColumn) {
    bool ok = false;
    QSqlQuery q = exec(db, insertText(table, columns) + QStringLiteral(" RETURNING ") + keyColumn,
                       valuesOf(columns), &ok);
    if (!ok || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool Sql::insertRow(const QSqlDatabase& db, const QString& table, const Columns& columns) {
    bool ok = false;
    exec(db, insertText(table, columns), valuesOf(columns), &ok);
    return ok;
}

QString Sql::errorText(const QSqlQuery& q) {
    return q.lastError().text();
}

bool Sql::execAll(const QSqlDatabase& db, const QStringList& statements) {
    for (const QString& s : statements) {
        bool ok = false;
        exec(db, s, {}, &ok);
        if (!ok)
            return false;
    }
    return true;
}

namespace {
QAtomicInt g_connectionCounter;
} // namespace

QString Sql::newConnectionName(const char* kind) {
    return QStringLiteral("%1-%2")
        .arg(QLatin1String(kind))
        .arg(g_connectionCounter.fetchAndAddRelaxed(1));
}

void Sql::removeConnection(QString& name) {
    if (name.isEmpty())
        return;
    {
        // This handle must be gone before removeDatabase(), which otherwise warns that the
        // connection is still in use; the inner block ends its life. The false keeps the look-up
        // from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    name.clear();
}
