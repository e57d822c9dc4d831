/*
 * Collects one head row, the rows that depend on it and further statements, then turns them into
 * SQL text with bound values. A caller registers a table with addTable(), fills it through the
 * returned index and finishes with send(), which picks a path by engine. Both paths build their
 * row INSERTs with inserts() and differ in how a row gets the head's ID: by a subquery inside one
 * large statement, or as a value bound once the head has been stored. No transaction is opened
 * here.
 */
#include "receipts/ReceiptWrite.h"

#include "foundation/StatementCache.h"

#include <QSqlQuery>

namespace {
// Rows per INSERT: statements stay well below the engines' limits on bound values.
constexpr int kRowsPerInsert = 100;

// For a count of 3 this gives "?,?,?".
QString marks(qsizetype count) {
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}
} // namespace

ReceiptWrite::ReceiptWrite(QString headTable, QStringList headColumns, QVariantList headValues)
    : m_headTable(std::move(headTable)), m_headColumns(std::move(headColumns)),
      m_headValues(std::move(headValues)) {}

int ReceiptWrite::addTable(const QString& table, const QStringList& columns,
                           const QString& headColumn) {
    m_tables.append(Table{table, columns, headColumn, {}});
    return int(m_tables.size() - 1);
}

// table must be an index returned by addTable(); values must match its columns in number and
// order, because they are bound by position.
void ReceiptWrite::addRow(int table, const QVariantList& values) {
    m_tables[table].rows.append(values);
}

void ReceiptWrite::addStatement(const QString& sql, const QVariantList& args) {
    m_statements.append(Statement{sql, args});
}

QString ReceiptWrite::headInsert() const {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
        .arg(m_headTable, m_headColumns.join(QLatin1Char(',')), marks(m_headColumns.size()));
}

QStringList ReceiptWrite::inserts(const Table& table, const QString& headId, qint64 boundHeadId,
                                  QList<QVariantList>* argsPerInsert) {
    const bool refersToHead = !table.headColumn.isEmpty();
    QStringList columns = table.columns;
    QString group = marks(table.columns.size());
    if (refersToHead) {
        columns << table.headColumn;
        // The head reference goes last in the group, matching the column appended just above.
        group += QLatin1Char(',') + headId;
    }
    group = QLatin1Char('(') + group + QLatin1Char(')');
    // Only the "?" form needs a value per row; with the subquery the database supplies the ID and
    // boundHeadId is ignored.
    const bool bindHead = refersToHead && headId == QLatin1String("?");
    QStringList out;
    // 250 rows become three INSERTs of 100, 100 and 50 rows; a table without rows yields none, so
    // no INSERT with an empty VALUES list is sent.
    for (qsizetype from = 0; from < table.rows.size(); from += kRowsPerInsert) {
        const qsizetype count = qMin<qsizetype>(kRowsPerInsert, table.rows.size() - from);
        QVariantList args;
        for (qsizetype i = 0; i < count; ++i) {
            args << table.rows.at(from + i);
            if (bindHead)
                args << boundHeadId;
        }
        out << QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                   .arg(table.name, columns.join(QLatin1Char(',')),
                        QStringList(count, group).join(QLatin1Char(',')));
        argsPerInsert->append(args);
    }
    return out;
}

qint64 ReceiptWrite::send(StatementCache& statements, const QSqlDatabase& db, Engine engine,
                          QString* error) const {
    return engine == Engine::PostgreSQL ? sendAsOne(statements, db, error)
                                        : sendOneByOne(statements, db, error);
}

qint64 ReceiptWrite::sendAsOne(StatementCache& statements, const QSqlDatabase& db,
                               QString* error) const {
    // WITH h AS (INSERT head RETURNING ID), w1 AS (INSERT lines ... (SELECT ID FROM h) ...),
    // w2 AS (UPDATE ...) SELECT ID FROM h. The parts see the same snapshot and are one
    // statement: it is stored whole or fails whole.
    QStringList parts{QStringLiteral("h AS (") + headInsert() + QLatin1Char(')')};
    // Values are gathered in the order of the parts (head, table rows, statements), since the
    // marks of the joined text are bound by position.
    QVariantList args = m_headValues;
    const QString headId = QStringLiteral("(SELECT ID FROM h)");
    for (const Table& t : m_tables) {
        QList<QVariantList> argsPerInsert;
        for (const QString& insert : inserts(t, headId, 0, &argsPerInsert))
            parts << insert;
        for (const QVariantList& a : argsPerInsert)
            args << a;
    }
    for (const Statement& s : m_statements) {
        parts << s.sql;
        args << s.args;
    }
    // Starts at 1 because part 0 already carries its name h. The SQL text is filled in last, so a
    // percent sign with a digit inside it is not taken for a placeholder.
    for (qsizetype i = 1; i < parts.size(); ++i)
        parts[i] = QStringLiteral("w%1 AS (%2)").arg(i).arg(parts.at(i));
    const QString sql = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) +
                        QStringLiteral(" SELECT ID FROM h");
    StatementCache::Run run = statements.exec(db, sql, args);
    // An insert that ran but returned no ID has no driver error to pass on, so it gets a text of
    // its own.
    if (!run.ok() || !run.query().next()) {
        *error = run.ok() ? QStringLiteral("Der Bonkopf wurde nicht gespeichert.") : run.error();
        return -1;
    }
    return run.query().value(0).toLongLong();
}

qint64 ReceiptWrite::sendOneByOne(StatementCache& statements, const QSqlDatabase& db,
                                  QString* error) const {
    qint64 headId = -1;
    {
        // The surrounding block destroys this run before the further statements go through the
        // cache.
        StatementCache::Run run = statements.exec(db, headInsert(), m_headValues);
        if (!run.ok() || !run.query().next()) {
            *error =
                run.ok() ? QStringLiteral("Der Bonkopf wurde nicht gespeichert.") : run.error();
            return -1;
        }
        headId = run.query().value(0).toLongLong();
    }
    QList<Statement> all;
    for (const Table& t : m_tables) {
        QList<QVariantList> argsPerInsert;
        const QStringList sql = inserts(t, QStringLiteral("?"), headId, &argsPerInsert);
        for (qsizetype i = 0; i < sql.size(); ++i)
            all.append(Statement{sql.at(i), argsPerInsert.at(i)});
    }
    all << m_statements;
    for (const Statement& s : all) {
        StatementCache::Run run = statements.exec(db, s.sql, s.args);
        // The first failure stops the loop. The head and earlier statements have been executed by
        // then, so the caller has to roll back on -1.
        if (!run.ok()) {
            *error = run.error();
            return -1;
        }
    }
    return headId;
}
