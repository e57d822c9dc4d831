#pragma once
#include "foundation/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A database layout as data: tables with their columns and indexes, each carrying the schema
// version that brought it. Making a new database creates everything; upgrading a database of
// version v adds what came after v, one version after the other (see SchemaUpgrade).
//
// Dates are stored as text "yyyy-mm-dd hh:nn:ss" (sorted and compared as text on every
// engine), flags as integers, money as double precision.
struct SchemaColumn {
    enum class Type { Text, Integer, Long, Double, DateTime, Flag };
    SchemaColumn(QString name_, Type type_, QString defaultValue_ = QString(), int since_ = 1)
        : name(std::move(name_)), type(type_), defaultValue(std::move(defaultValue_)),
          since(since_) {}
    QString name;
    Type type = Type::Text;
    QString defaultValue; // SQL literal ("0", "'0'"); "" for none
    int since = 1;
};

struct SchemaTable {
    SchemaTable(QString name_, QString keyColumn_, QList<SchemaColumn> columns_, int since_ = 1)
        : name(std::move(name_)), keyColumn(std::move(keyColumn_)), columns(std::move(columns_)),
          since(since_) {}
    QString name;
    QString keyColumn; // generated integer key; "" for a table without one
    QList<SchemaColumn> columns;
    int since = 1;
};

struct SchemaIndex {
    SchemaIndex(QString name_, QString table_, QStringList columns_, int since_ = 1,
                int droppedIn_ = 0)
        : name(std::move(name_)), table(std::move(table_)), columns(std::move(columns_)),
          since(since_), droppedIn(droppedIn_) {}
    QString name;
    QString table;
    QStringList columns;
    int since = 1;
    int droppedIn = 0; // the version that replaced it; 0 while it is current
};

// What the database itself does beyond storing rows (triggers, the functions they call) and
// the statements that set up its data when it comes: one list per engine, run in order after
// the tables and indexes of its version. The statements must be safe to run again (IF NOT
// EXISTS, OR REPLACE, a balance computed anew).
struct SchemaRoutine {
    SchemaRoutine(QString name_, int since_, QStringList sqlite_, QStringList postgresql_)
        : name(std::move(name_)), since(since_), sqlite(std::move(sqlite_)),
          postgresql(std::move(postgresql_)) {}
    QString name;
    int since = 1;
    QStringList sqlite;
    QStringList postgresql;

    const QStringList& statements(const SqlDialect& dialect) const {
        return dialect.isSqlite() ? sqlite : postgresql;
    }
};

class SchemaDefinition {
public:
    // versionSetting: the TBL_CONFIG setting that stores the version ("" when the database
    // keeps no version, as the protocol database).
    SchemaDefinition(QList<SchemaTable> tables, QList<SchemaIndex> indexes,
                     QString versionSetting = QString(), QList<SchemaRoutine> routines = {});

    // The business database and the protocol database of the till.
    static const SchemaDefinition& business();
    static const SchemaDefinition& protocol();

    const QList<SchemaTable>& tables() const { return m_tables; }
    const QList<SchemaIndex>& indexes() const { return m_indexes; }
    const QList<SchemaRoutine>& routines() const { return m_routines; }
    QString versionSetting() const { return m_versionSetting; }
    // The newest version anything in the definition carries.
    int version() const { return m_version; }

    // SQL type of a column, with its default.
    static QString columnSql(const SchemaColumn& column);
    // CREATE TABLE IF NOT EXISTS of table with the columns it had at version.
    static QString createTableSql(const SqlDialect& dialect, const SchemaTable& table, int version);
    static QString createIndexSql(const SchemaIndex& index);
    static QString dropIndexSql(const SchemaIndex& index);
    // ALTER TABLE ... ADD COLUMN, with the column's default (existing rows get it).
    static QString addColumnSql(const SchemaTable& table, const SchemaColumn& column);

    // Everything of a database as it was at version (the current one by default): its tables,
    // its indexes, then its routines. Tests make databases of older versions with it.
    QStringList createStatements(const SqlDialect& dialect, int version = -1) const;

private:
    QList<SchemaTable> m_tables;
    QList<SchemaIndex> m_indexes;
    QString m_versionSetting;
    QList<SchemaRoutine> m_routines;
    int m_version = 1;
};
