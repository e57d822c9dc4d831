#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A gift voucher (a row of TBL_GS).
struct GiftVoucher {
    qint64 id = 0; // GSID
    QString code;  // GS_CODE
    QString name;  // GS_NAME
    qint64 priceCents = 0;
    QString validFrom, validTo; // GS_VON, GS_BIS as stored
    QString text, description;  // GS_TEXT, GS_DESCR
};

// Reads gift vouchers.
class GiftVoucherStore {
public:
    explicit GiftVoucherStore(const QSqlDatabase& db) : m_db(db) {}

    // The voucher with that GSID; nullopt when there is none or the statement failed.
    std::optional<GiftVoucher> byId(qint64 id) const;

private:
    QSqlDatabase m_db;
};
