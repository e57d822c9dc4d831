/*
 * Keeps each supplier in tbl_lieferanten together with its row in Stamm_Agenturen. Reads go
 * through one column list, built from Supplier::columns(), and are mapped back by position.
 * Inserts and changes open a WriteTransaction, write the supplier first and the agency row second,
 * commit, and only then write the protocol entry. On insert the order is forced, because the
 * agency row needs the key that the supplier insert returns.
 */
#include "receipts/SupplierStore.h"

#include "foundation/Database.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
// An absent value becomes a null QVariant that still has the type QString, so the driver binds SQL
// NULL instead of a text.
QVariant bound(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QString));
}

// The key comes first, then the columns in the order of Supplier::Field; read() relies on exactly
// these positions.
QString selectText() {
    return QStringLiteral("SELECT LieferantenID, ") +
           Supplier::columns().join(QStringLiteral(", ")) + QStringLiteral(" FROM tbl_lieferanten");
}

Supplier read(const QSqlQuery& q) {
    Supplier s;
    s.id = q.value(0).toLongLong();
    for (int f = 0; f < Supplier::kFieldCount; ++f) {
        // Position 0 holds the key, so field f is one further: Firma (0) at 1, Steuernummer (11)
        // at 12.
        const QVariant v = q.value(f + 1);
        if (!v.isNull())
            s.fields[static_cast<size_t>(f)] = v.toString();
    }
    return s;
}

// INSERT INTO tbl_lieferanten (...all fields..., aktiv) VALUES (?, ..., 1) RETURNING key.
QString insertSupplierText() {
    QStringList marks;
    for (int f = 0; f < Supplier::kFieldCount; ++f)
        marks << QStringLiteral("?");
    // RETURNING hands the new key back as a result row, which is why addAll() calls next() after
    // exec(). The marks cover only the twelve fields; aktiv is a literal and takes no bound value.
    return QStringLiteral("INSERT INTO tbl_lieferanten (") +
           Supplier::columns().join(QStringLiteral(", ")) + QStringLiteral(", aktiv) VALUES (") +
           marks.join(QStringLiteral(", ")) + QStringLiteral(", 1) RETURNING LieferantenID");
}

// Ten marks for eleven columns, since Z_ERSTELLUNG is written as an empty text. bindAgency() must
// add its values in this order.
const QString kInsertAgency = QStringLiteral(
    "INSERT INTO Stamm_Agenturen (Z_KASSE_ID, Z_ERSTELLUNG, Z_NR, AGENTUR_ID, AGENTUR_NAME,"
    " AGENTUR_STRASSE, AGENTUR_PLZ, AGENTUR_ORT, AGENTUR_LAND, AGENTUR_STNR, AGENTUR_USTID)"
    " VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Values are bound by position, so this loop has to run in the order of Supplier::columns(), and
// once per mark of insertSupplierText().
void bindSupplier(QSqlQuery& q, const Supplier& s) {
    for (int f = 0; f < Supplier::kFieldCount; ++f)
        q.addBindValue(bound(s.fields[static_cast<size_t>(f)]));
}

void bindAgency(QSqlQuery& q, const Session& session, qint64 id, const Supplier& s) {
    q.addBindValue(session.registerId);
    q.addBindValue(session.zNumber);
    q.addBindValue(id);
    // Steuernummer goes before Usid here, the reverse of their order in Supplier::Field, because
    // AGENTUR_STNR precedes AGENTUR_USTID in the statement. A swap would raise no SQL error but
    // store each number in the other's column.
    for (Supplier::Field f : {Supplier::Firma, Supplier::Strasse, Supplier::Plz, Supplier::Ort,
                              Supplier::Land, Supplier::Steuernummer, Supplier::Usid})
        q.addBindValue(bound(s.fields[static_cast<size_t>(f)]));
}

QString newSupplierAction(const Supplier& s) {
    return QStringLiteral("Neuer Lieferant: Firma: ") + s.text(Supplier::Firma);
}
} // namespace

// Blanks alone count as empty: a supplier with Firma "A" and KundenNr "  " gives KundenNr, even
// when Steuernummer is empty too.
std::optional<Supplier::Field> SupplierStore::firstMissing(const Supplier& supplier) {
    for (Supplier::Field f : {Supplier::Firma, Supplier::KundenNr, Supplier::Steuernummer})
        if (supplier.text(f).trimmed().isEmpty())
            return f;
    return std::nullopt;
}

QList<Supplier> SupplierStore::active() const {
    QList<Supplier> out;
    bool ok = false;
    QSqlQuery q = Sql::exec(
        m_session.database->main(),
        selectText() + QStringLiteral(" WHERE aktiv = 1 ORDER BY LieferantenID"), {}, &ok);
    while (ok && q.next())
        out.append(read(q));
    return out;
}

std::optional<Supplier> SupplierStore::find(qint64 id) const {
    bool ok = false;
    QSqlQuery q = Sql::exec(m_session.database->main(),
                            selectText() + QStringLiteral(" WHERE LieferantenID = ?"), {id}, &ok);
    // nullopt stands for an unknown key as well as for a failed statement.
    if (!ok || !q.next())
        return std::nullopt;
    return read(q);
}

qint64 SupplierStore::add(const Supplier& supplier) {
    QList<qint64> ids;
    // addAll() returns 1 only after its commit, so a key is never handed out for a row that was
    // not stored.
    return addAll({supplier}, {}, nullptr, &ids) == 1 ? ids.value(0, -1) : -1;
}

int SupplierStore::addAll(const QList<Supplier>& suppliers,
                          const std::function<void(int, int)>& progress, QString* error,
                          QList<qint64>* ids) {
    // Each return before tx.commit() leaves the transaction uncommitted; the promise of all rows
    // or none rests on that.
    WriteTransaction tx(*m_session.database);
    auto fail = [&](const QSqlQuery& q) {
        if (error)
            *error = Sql::errorText(q);
        return 0;
    };
    if (!tx.isActive()) {
        if (error)
            *error = QStringLiteral("Die Datenbank kann nicht zum Schreiben geöffnet werden.");
        return 0;
    }
    const QSqlDatabase db = m_session.database->main();
    QSqlQuery supplierInsert(db);
    QSqlQuery agencyInsert(db);
    if (!supplierInsert.prepare(insertSupplierText()))
        return fail(supplierInsert);
    if (!agencyInsert.prepare(kInsertAgency))
        return fail(agencyInsert);
    const int total = int(suppliers.size());
    QList<qint64> keys;
    keys.reserve(total);
    for (int i = 0; i < total; ++i) {
        const Supplier& s = suppliers.at(i);
        bindSupplier(supplierInsert, s);
        if (!supplierInsert.exec() || !supplierInsert.next())
            return fail(supplierInsert);
        const qint64 id = supplierInsert.value(0).toLongLong();
        // Ends the result of RETURNING but keeps the statement prepared for the next row. It has
        // to follow value(0), as the result can't be read afterwards.
        supplierInsert.finish();
        keys.append(id);
        bindAgency(agencyInsert, m_session, id, s);
        if (!agencyInsert.exec())
            return fail(agencyInsert);
        // Reports after every 200th row and after the last: 450 rows give 200, 400 and 450, while
        // 400 rows give 400 only once. The calls come before the commit, so done == total does not
        // yet mean stored.
        if (progress && (i % 200 == 199 || i + 1 == total))
            progress(i + 1, total);
    }
    if (!tx.commit()) {
        if (error)
            *error = QStringLiteral("Die Lieferanten konnten nicht gespeichert werden.");
        return 0;
    }
    // Filled only after the commit, in the order of suppliers; on a failure the caller's list
    // stays as it was.
    if (ids)
        *ids = keys;
    if (m_session.protocol) {
        QStringList actions;
        actions.reserve(total);
        for (const Supplier& s : suppliers)
            actions << newSupplierAction(s);
        m_session.protocol->writeAll(actions);
    }
    // An empty list also returns 0, but leaves *error untouched, which tells it from a failure.
    return total;
}

bool SupplierStore::update(const Supplier& supplier) {
    WriteTransaction tx(*m_session.database);
    if (!tx.isActive())
        return false;
    const QSqlDatabase db = m_session.database->main();
    QStringList sets;
    QVariantList values;
    // Every column is set, including those whose field holds nothing, so the caller must pass the
    // complete supplier: a field left unset overwrites the stored text with NULL.
    for (int f = 0; f < Supplier::kFieldCount; ++f) {
        sets << Supplier::columns().at(f) + QStringLiteral(" = ?");
        values << bound(supplier.fields[static_cast<size_t>(f)]);
    }
    // The key is bound last because the WHERE mark follows the twelve SET marks.
    values << supplier.id;
    bool ok = false;
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("UPDATE tbl_lieferanten SET ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE LieferantenID = ?"),
                  values, &ok);
    // A statement that ran but touched no row means an unknown key; the agency row is then not
    // tried.
    if (!ok || q.numRowsAffected() < 1)
        return false;
    // Same field order as in bindAgency(), with the key at the end for the WHERE. The register and
    // Z number of the agency row are not among the changed columns.
    QVariantList agency;
    for (Supplier::Field f : {Supplier::Firma, Supplier::Strasse, Supplier::Plz, Supplier::Ort,
                              Supplier::Land, Supplier::Steuernummer, Supplier::Usid})
        agency << bound(supplier.fields[static_cast<size_t>(f)]);
    agency << supplier.id;
    Sql::exec(db,
              QStringLiteral("UPDATE Stamm_Agenturen SET AGENTUR_NAME = ?, AGENTUR_STRASSE = ?,"
                             " AGENTUR_PLZ = ?, AGENTUR_ORT = ?, AGENTUR_LAND = ?,"
                             " AGENTUR_STNR = ?, AGENTUR_USTID = ? WHERE AGENTUR_ID = ?"),
              agency, &ok);
    if (!ok || !tx.commit())
        return false;
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Ändern Lieferant: Firma: ") +
                                  supplier.text(Supplier::Firma));
    return true;
}

bool SupplierStore::deactivate(qint64 id) {
    // Read first for two reasons: an unknown key is refused here, and the protocol entry needs the
    // Firma. An inactive supplier is found too, so deactivating it again succeeds and is logged
    // again.
    const std::optional<Supplier> s = find(id);
    if (!s)
        return false;
    bool ok = false;
    Sql::exec(m_session.database->main(),
              QStringLiteral("UPDATE tbl_lieferanten SET aktiv = 0 WHERE LieferantenID = ?"), {id},
              &ok);
    if (ok && m_session.protocol)
        m_session.protocol->write(QStringLiteral("Löschen Lieferant: ") + QString::number(id) +
                                  QStringLiteral(" | Firma: ") + s->text(Supplier::Firma));
    return ok;
}
