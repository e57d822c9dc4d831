/*
 * Looks up one customer row by its ID, given as text, and formats the address for a receipt.
 * number() and addressBlock() both go through find(), so nothing is kept between calls and a
 * missing customer ends as an empty string.
 */
#include "receipts/CustomerStore.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

QString Customer::addressBlock() const {
    const QString crlf = QStringLiteral("\r\n");
    QString block;
    for (const QString& field : {company, name, street})
        if (!field.isEmpty())
            block += field + crlf;
    // The postcode gets no line break because the town completes its line: 1010 and Wien give
    // "1010 Wien".
    if (!postcode.isEmpty())
        block += postcode + QLatin1Char(' ');
    if (!town.isEmpty())
        block += town + crlf;
    if (!phone.isEmpty())
        block += QStringLiteral("Tel.: ") + phone + crlf;
    return block;
}

std::optional<Customer> CustomerStore::find(const QString& customerId) const {
    bool isNumber = false;
    // Blanks around the number are dropped; text such as "12a" or an empty string fails the
    // conversion and returns without a query.
    const qint64 id = customerId.trimmed().toLongLong(&isNumber);
    if (!isNumber || id == 0)
        return std::nullopt;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT KID, KNUMMER, KFIRMA, KNAME, KSTRASSE, KPLZ,"
                                           " KORT, KPHONE FROM TBL_KUNDEN WHERE KID = ?"),
                            {id}, &ran);
    // A failed query and an unknown ID look the same to the caller.
    if (!ran || !q.next())
        return std::nullopt;
    Customer c;
    c.id = q.value(0).toLongLong();
    c.number = q.value(1).toString();
    c.company = q.value(2).toString();
    c.name = q.value(3).toString();
    c.street = q.value(4).toString();
    c.postcode = q.value(5).toString();
    c.town = q.value(6).toString();
    c.phone = q.value(7).toString();
    return c;
}

QString CustomerStore::number(const QString& customerId) const {
    const std::optional<Customer> c = find(customerId);
    return c ? c->number : QString();
}

QString CustomerStore::addressBlock(const QString& customerId) const {
    const std::optional<Customer> c = find(customerId);
    return c ? c->addressBlock() : QString();
}
