#pragma once
#include "foundation/SchemaDefinition.h"
#include "foundation/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

// Brings a database to the version of its SchemaDefinition: the version stored in TBL_CONFIG
// (the definition's version setting) says what the database has; the steps after it run in
// order, in one write transaction, and the new version is stored with them. A failing step
// rolls everything back, so the database keeps its old layout and its old stored version.
//
// Step v creates the tables that came with v, adds the columns of v that a table lacks (with
// their defaults, so existing rows get them), makes or drops the indexes of v and runs the
// routines of v (triggers and the data they keep). A version that brought nothing (numbers
// need not follow one another) is an empty step. Databases
// written before versions were stored carry none: their version is read from the tables,
// columns and indexes they have.
class SchemaUpgrade {
public:
    SchemaUpgrade(const QSqlDatabase& db, const SchemaDefinition& definition);

    // The stored version; 0 when none is stored (or the table is missing).
    int storedVersion() const;
    // The newest version whose tables, columns and indexes the database all has; 0 when it
    // lacks some of version 1.
    int detectVersion() const;

    // Nothing to do (and no statement that changes the layout) when the stored version is
    // the definition's or newer. Otherwise runs the steps and stores the version. False with a
    // description in *error when a step failed; nothing is then changed.
    bool run(QString* error = nullptr);

    // Stores version as the database's (within the caller's transaction).
    bool storeVersion(int version, QString* error = nullptr);

private:
    bool runStep(int version, QString* error);
    bool exec(const QString& statement, QString* error);
    // The layout mark of databases written before versions were stored goes with the upgrade.
    bool dropOldLayoutMark(QString* error);

    QSqlDatabase m_db;
    const SchemaDefinition& m_definition;
    SqlDialect m_dialect;
};
