#pragma once
#include "foundation/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class StatementCache;

// The rows one booking writes: its head, the rows that refer to the head (lines, empties
// ledger) and statements that do not (the receipt number, the mark of the receipt in
// progress). send() writes them in as few statements as the engine allows, each prepared once
// per connection:
// - PostgreSQL: one statement, the head and everything else as parts of one WITH, since every
//   statement costs round trips to the server while the booking holds the number lock;
// - SQLite (in the process, no round trips): one statement per table.
// The caller's transaction makes it all or nothing either way.
class ReceiptWrite {
public:
    ReceiptWrite(QString headTable, QStringList headColumns, QVariantList headValues);

    // Rows of table; the column named headColumn (not among columns) gets the head's ID, none
    // when headColumn is "". Returns the index for addRow().
    int addTable(const QString& table, const QStringList& columns, const QString& headColumn);
    void addRow(int table, const QVariantList& values);
    // An INSERT or UPDATE that does not refer to the head, with its values.
    void addStatement(const QString& sql, const QVariantList& args);

    // Writes everything; the head's ID, or -1 with the driver's text in *error.
    qint64 send(StatementCache& statements, const QSqlDatabase& db, Engine engine,
                QString* error) const;

private:
    struct Table {
        QString name;
        QStringList columns;
        QString headColumn;
        QList<QVariantList> rows;
    };
    struct Statement {
        QString sql;
        QVariantList args;
    };
    // One INSERT per chunk of rows; headId is the text standing for the head's ID ("?" when it
    // is bound, a subquery inside a WITH). Values are appended to *args in the text's order.
    static QStringList inserts(const Table& table, const QString& headId, qint64 boundHeadId,
                               QList<QVariantList>* argsPerInsert);
    qint64 sendAsOne(StatementCache& statements, const QSqlDatabase& db, QString* error) const;
    qint64 sendOneByOne(StatementCache& statements, const QSqlDatabase& db, QString* error) const;
    QString headInsert() const;

    QString m_headTable;
    QStringList m_headColumns;
    QVariantList m_headValues;
    QList<Table> m_tables;
    QList<Statement> m_statements;
};
