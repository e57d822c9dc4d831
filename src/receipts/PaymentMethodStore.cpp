/*
 * Reads payment methods from TBL_ZAHLUNG. The public look-ups all end in read, which runs the
 * query and maps its rows; the text look-ups go through byId or byName and take ZMTEXT from the
 * result. Inactive methods are returned as well, so callers that want only active ones must check
 * the flag.
 */
#include "receipts/PaymentMethodStore.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

// The where text goes into the SQL as it stands, so it must hold only fixed text, with values
// passed in args.
QList<PaymentMethod> PaymentMethodStore::read(const QString& where, const QVariantList& args,
                                              bool* ok) const {
    QList<PaymentMethod> out;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT ZMID, ZMNAME, ZMTEXT, ZMAKTIV, ZMBAR, ZMDRAWER,"
                                           " ZMMESSAGE, ZAHLART_TYP FROM TBL_ZAHLUNG ") +
                                where + QStringLiteral(" ORDER BY ZMID"),
                            args, &ran);
    while (ran && q.next()) {
        PaymentMethod m;
        m.id = q.value(0).toLongLong();
        m.name = q.value(1).toString();
        m.text = q.value(2).toString();
        // NULL in ZMAKTIV counts as active.
        m.active = q.value(3).isNull() || q.value(3).toInt() != 0;
        m.cash = q.value(4).toInt() != 0;
        m.opensDrawer = q.value(5).toInt() != 0;
        m.message = q.value(6).toString();
        m.type = q.value(7).toString();
        out.append(m);
    }
    if (ok)
        *ok = ran;
    return out;
}

QList<PaymentMethod> PaymentMethodStore::all(bool* ok) const {
    return read(QString(), {}, ok);
}

// A failed statement and an unknown ID both give nullopt.
std::optional<PaymentMethod> PaymentMethodStore::byId(qint64 id) const {
    const QList<PaymentMethod> rows = read(QStringLiteral("WHERE ZMID = ?"), {id}, nullptr);
    return rows.isEmpty() ? std::nullopt : std::optional<PaymentMethod>(rows.first());
}

// Should several rows share the name, the one with the lowest ZMID wins.
std::optional<PaymentMethod> PaymentMethodStore::byName(const QString& name) const {
    const QList<PaymentMethod> rows = read(QStringLiteral("WHERE ZMNAME = ?"), {name}, nullptr);
    return rows.isEmpty() ? std::nullopt : std::optional<PaymentMethod>(rows.first());
}

QString PaymentMethodStore::textOf(qint64 id) const {
    const std::optional<PaymentMethod> m = byId(id);
    return m ? m->text : QString();
}

QString PaymentMethodStore::textOfName(const QString& name) const {
    const std::optional<PaymentMethod> m = byName(name);
    return m ? m->text : QString();
}
