/*
 * Works out which schema version a database has and applies each later step to it. run() is the
 * entry point: it reads the stored version, falls back to probing the layout when there is none,
 * then calls runStep() for each version up to the target and records the result. All helpers work
 * on the same connection, so their changes belong to the transaction run() opened and go away
 * together on rollback. Each helper reports failure by returning false, and the first false ends
 * the work.
 */
#include "foundation/SchemaUpgrade.h"

#include "foundation/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kConfigTable = u"TBL_CONFIG"_s;
// The mark of the layout that databases carried before they stored a version.
const QString kOldLayoutSetting = u"SchemaLayout"_s;
} // namespace

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db, const SchemaDefinition& definition)
    : m_db(db), m_definition(definition), m_dialect(SqlDialect::of(db)) {}

// A missing row and a text that is no number both come out as 0, which run() takes as the sign to
// probe the layout instead.
int SchemaUpgrade::storedVersion() const {
    if (m_definition.versionSetting().isEmpty())
        return 0;
    return Sql::scalar(m_db, u"SELECT Value FROM TBL_CONFIG WHERE Setting = ?"_s,
                       {m_definition.versionSetting()})
        .toString()
        .toInt();
}

// Climbs from version 1 and stops at the first thing missing, so a gap in an early version
// outweighs anything present from later ones. With versions 1, 2 and 4 defined and a column of 4
// missing, v = 3 finds nothing to check and v = 4 returns 3; run() then starts at step 4.
int SchemaUpgrade::detectVersion() const {
    QHash<QString, QStringList> columnsOf; // by table, asked once each
    // The returned reference points into the hash and may dangle after the next insert, so use it
    // at once and do not keep it across another call.
    auto columns = [&](const QString& table) -> const QStringList& {
        auto it = columnsOf.find(table);
        if (it == columnsOf.end())
            it = columnsOf.insert(table, m_dialect.columnNames(m_db, table));
        return *it;
    };
    for (int v = 1; v <= m_definition.version(); ++v) {
        for (const SchemaTable& t : m_definition.tables()) {
            // An empty column list is how a missing table shows itself here; runStep() reads it
            // the same way.
            if (t.since == v && columns(t.name).isEmpty())
                return v - 1;
            // The defined name is lowered before the lookup, so the match depends on columnNames()
            // giving lower-case names.
            for (const SchemaColumn& c : t.columns)
                if (c.since == v && !columns(t.name).contains(c.name.toLower()))
                    return v - 1;
        }
        // An index that a later version replaced says nothing: newer databases lack it too.
        for (const SchemaIndex& i : m_definition.indexes())
            if (i.since == v && i.droppedIn == 0 && !m_dialect.hasIndex(m_db, i.name))
                return v - 1;
    }
    return m_definition.version();
}

bool SchemaUpgrade::exec(const QString& statement, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::exec(m_db, statement, {}, &ok);
    // The statement goes in front of the engine's message, since a step can run many of them and
    // the message alone may not tell which one failed.
    if (!ok && error)
        *error = statement + u": "_s + Sql::errorText(q);
    return ok;
}

// Tables and columns come first, then indexes, then routines: an index may name a column added in
// this same step, and a trigger may refer to either.
bool SchemaUpgrade::runStep(int version, QString* error) {
    for (const SchemaTable& t : m_definition.tables()) {
        const bool newTable = t.since == version;
        const bool newColumns =
            std::any_of(t.columns.begin(), t.columns.end(),
                        [&](const SchemaColumn& c) { return c.since == version; });
        // A new table gets past this check only when at least one of its columns carries the same
        // version as the table.
        if (t.since > version || !newColumns)
            continue;
        // A database whose version was read from its tables may have some of them already.
        const QStringList have = m_dialect.columnNames(m_db, t.name);
        // The new table already has its columns of this version, so the column loop below is
        // skipped. A new table that already exists goes on to that loop and gets only what it
        // lacks.
        if (have.isEmpty() && newTable) {
            if (!exec(SchemaDefinition::createTableSql(m_dialect, t, version), error))
                return false;
            continue;
        }
        for (const SchemaColumn& c : t.columns)
            if (c.since == version && !have.contains(c.name.toLower()) &&
                !exec(SchemaDefinition::addColumnSql(t, c), error))
                return false;
    }
    for (const SchemaIndex& i : m_definition.indexes()) {
        if (i.droppedIn == version && !exec(SchemaDefinition::dropIndexSql(i), error))
            return false;
        // An index that a later version drops is still made on the way. With since 2 and droppedIn
        // 5, an upgrade from version 1 creates it in step 2 and drops it in step 5.
        if (i.since == version && (i.droppedIn == 0 || i.droppedIn > version) &&
            !exec(SchemaDefinition::createIndexSql(i), error))
            return false;
    }
    for (const SchemaRoutine& r : m_definition.routines())
        if (r.since == version)
            for (const QString& statement : r.statements(m_dialect))
                if (!exec(statement, error))
                    return false;
    return true;
}

bool SchemaUpgrade::storeVersion(int version, QString* error) {
    const QString setting = m_definition.versionSetting();
    if (setting.isEmpty())
        return true;
    bool ok = false;
    // Deleting before inserting works whether or not a version was stored and leaves a single row
    // for the setting.
    QSqlQuery q = Sql::exec(m_db, u"DELETE FROM TBL_CONFIG WHERE Setting = ?"_s, {setting}, &ok);
    if (ok)
        ok = Sql::insertRow(m_db, kConfigTable,
                            {{u"Setting"_s, setting}, {u"Value"_s, QString::number(version)}});
    if (!ok && error)
        *error = u"Die Version der Datenbank kann nicht gespeichert werden: "_s + Sql::errorText(q);
    return ok;
}

// Finding no such row is a success too, so databases without the mark pass.
bool SchemaUpgrade::dropOldLayoutMark(QString* error) {
    bool ok = false;
    QSqlQuery q =
        Sql::exec(m_db, u"DELETE FROM TBL_CONFIG WHERE Setting = ?"_s, {kOldLayoutSetting}, &ok);
    if (!ok && error)
        *error = Sql::errorText(q);
    return ok;
}

bool SchemaUpgrade::run(QString* error) {
    const int target = m_definition.version();
    // The usual case runs no layout statement at all: on PostgreSQL even CREATE INDEX IF NOT
    // EXISTS takes a table lock, which made a starting register wait for (or deadlock with)
    // registers that were booking.
    if (storedVersion() >= target)
        return true;
    if (!m_dialect.beginWrite(m_db)) {
        if (error)
            *error = u"Die Datenbank kann nicht zum Schreiben geöffnet werden."_s;
        return false;
    }
    // Another register may be upgrading the same database: wait for it, then look again.
    bool ok = m_dialect.lockTable(m_db, kConfigTable, error);
    // The version read before the lock may be out of date by now. If another register has finished
    // the upgrade, from equals target and no step runs. After a failed lock, ok is false and
    // control goes straight to the rollback.
    int from = ok ? storedVersion() : target;
    if (ok && from == 0)
        from = detectVersion();
    for (int v = from + 1; ok && v <= target; ++v)
        ok = runStep(v, error);
    if (ok && from < target) {
        ok = storeVersion(target, error) && dropOldLayoutMark(error);
    }
    if (!ok) {
        m_dialect.rollback(m_db);
        return false;
    }
    return m_dialect.commit(m_db);
}
