#include "receipts/ReceiptBooking.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "foundation/StatementCache.h"
#include "receipts/BookingState.h"
#include "receipts/LineListLoader.h"
#include "receipts/ReceiptWrite.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
constexpr int kAttempts = 4;
const QString kNotBooked = QStringLiteral(
    "Der Bon wurde nicht gebucht. Die Positionen bleiben erhalten; bitte den Bon erneut "
    "drucken.");

const QString kOutOfRange = QStringLiteral(
    "Der Bon wurde nicht gebucht: ein Betrag ist ungültig oder die Summe ist zu groß.");

// Columns of a receipt's head, its lines (TBL_VWAREN; "BonNr" takes the head's ID) and its
// empties ledger rows, in the order their values are given.
const QStringList kHeadColumns = {
    QStringLiteral("Rechnungsnr"),  QStringLiteral("PersonalID"), QStringLiteral("Datum"),
    QStringLiteral("Artikel"),      QStringLiteral("Summe"),      QStringLiteral("Gegeben"),
    QStringLiteral("Bezahlt"),      QStringLiteral("Cashmode"),   QStringLiteral("KUNDENID"),
    QStringLiteral("KundenText"),   QStringLiteral("aStorno"),    QStringLiteral("KUNDENLAID"),
    QStringLiteral("KundenRabatt"), QStringLiteral("ZWSRabatt"),  QStringLiteral("KassenID"),
    QStringLiteral("sAbholdatum"),  QStringLiteral("CASHNr"),     QStringLiteral("Checkprotocol"),
    QStringLiteral("BON_START"),    QStringLiteral("BON_ENDE"),   QStringLiteral("TischText")};
const QStringList kLineColumns = {QStringLiteral("PLU"),           QStringLiteral("PRODNAME"),
                                  QStringLiteral("ProdTax"),       QStringLiteral("ProdPrice"),
                                  QStringLiteral("PRODVOL"),       QStringLiteral("date"),
                                  QStringLiteral("KellnerID"),     QStringLiteral("Storno"),
                                  QStringLiteral("CatID"),         QStringLiteral("ArtRabatt"),
                                  QStringLiteral("KundenRabatt"),  QStringLiteral("ZWSRabatt"),
                                  QStringLiteral("prodEAN"),       QStringLiteral("Option1"),
                                  QStringLiteral("OPTION2"),       QStringLiteral("ProdSerienNr"),
                                  QStringLiteral("Leergut"),       QStringLiteral("ProdNameZusatz"),
                                  QStringLiteral("StornoMenge"),   QStringLiteral("KassenID"),
                                  QStringLiteral("Cashmethode"),   QStringLiteral("Checkprotocol"),
                                  QStringLiteral("StornoID"),      QStringLiteral("Taxzeichen"),
                                  QStringLiteral("TaxKey"),        QStringLiteral("Taxkonto"),
                                  QStringLiteral("Taxgegenkonto"), QStringLiteral("ProdTaxID")};
const QStringList kEmptiesColumns = {QStringLiteral("Pf_ID"), QStringLiteral("Pf_name"),
                                     QStringLiteral("Lg_preis"), QStringLiteral("Lg_menge")};

// The amount given as the operator typed it ("1.234,56", "0,25", "10.7"); 0 when empty or
// not a number.
double numberOf(const QString& text) {
    double v = 0;
    return Money::parse(text, &v) ? v : 0.0;
}

// A key stored as text (tax key, deposit kind in prodEAN); 0 when empty or not a number.
qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Text columns that are written as "" when empty (never NULL).
QString text(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// A statement that must run for the booking to go on.
bool run(const QSqlDatabase& db, const QString& sql, const QVariantList& args, QString* error) {
    bool ok = false;
    QSqlQuery q = Sql::exec(db, sql, args, &ok);
    if (!ok)
        *error = Sql::errorText(q);
    return ok;
}

} // namespace

ReceiptBooking::ReceiptBooking(Session& session) : m_session(session) {}

QString ReceiptBooking::nextReceiptNumber(const QString& last) {
    const QString digits = last.trimmed();
    if (!allDigits(digits))
        return {};
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok);
    if (!ok)
        return {};
    QString next = QString::number(value + 1);
    if (next.size() < digits.size())
        next = next.rightJustified(digits.size(), QLatin1Char('0'));
    return next;
}

QString ReceiptBooking::headCheckValue(const QString& receiptNumber, const QDateTime& time,
                                       int key) {
    return SettingsCipher::encipher(receiptNumber + time.toString(QStringLiteral("ddMMyyyyHHmmss")),
                                    key);
}

QString ReceiptBooking::lineCheckValue(const QString& unitPrice, const QString& name, int key) {
    return SettingsCipher::encipher(unitPrice + name.left(50), key);
}

bool ReceiptBooking::lockNumbers(const QSqlDatabase& db, QString* error) {
    // On SQLite the write transaction already holds the database's write lock. On PostgreSQL
    // the table lock makes every other booking wait here until this transaction ends; it also
    // covers the very first number, when there is no row to lock yet.
    const SqlDialect dialect = m_session.database->dialect();
    if (dialect.isSqlite())
        return true;
    StatementCache::Run run = m_session.database->statements().exec(
        db, dialect.lockTableStatement(QStringLiteral("tbl_BonNr")), {});
    if (!run.ok())
        *error = run.error();
    return run.ok();
}

bool ReceiptBooking::drawNumber(const QSqlDatabase& db, const QStringList& stored, QString* number,
                                QString* error) {
    QString last;
    for (const QString& v : stored) {
        // Every row holds the same number; the widest, then largest, wins otherwise.
        if (last.isEmpty() || v.size() > last.size() || (v.size() == last.size() && v > last))
            last = v;
    }
    if (last.isEmpty()) {
        // No number recorded yet: go on from the highest stored receipt. Numbers only grow
        // wider, so the longest text is the highest number (a plain MAX of the text would put
        // 99999 above 100000).
        bool ok = false;
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT Rechnungsnr FROM TBL_BESTELLUNGEN WHERE "
                                               "Rechnungsnr IS NOT NULL ORDER BY "
                                               "LENGTH(Rechnungsnr) DESC, Rechnungsnr DESC"),
                                {}, &ok);
        if (!ok) {
            *error = Sql::errorText(q);
            return false;
        }
        while (q.next()) {
            const QString v = q.value(0).toString().trimmed();
            if (allDigits(v)) {
                last = v;
                break;
            }
        }
        if (last.isEmpty())
            last = QStringLiteral("00000");
    }
    *number = nextReceiptNumber(last);
    if (number->isEmpty()) {
        *error = QStringLiteral("Die letzte Bonnummer \"%1\" ist keine Zahl.").arg(last);
        return false;
    }
    return true;
}

ReceiptBooking::Statement ReceiptBooking::numberWrite(bool rowExists, const QString& number,
                                                      const QDateTime& now) {
    const QString date = DateFormats::toDb(now);
    if (!rowExists)
        return {QStringLiteral("INSERT INTO tbl_BonNr (BonNr, Date) VALUES (?, ?)"),
                {number, date}};
    return {QStringLiteral("UPDATE tbl_BonNr SET BonNr = ?, Date = ?"), {number, date}};
}

bool ReceiptBooking::allocate(const QSqlDatabase& db, const QDateTime& now, QString* number,
                              QString* error) {
    if (!lockNumbers(db, error))
        return false;
    QStringList stored;
    {
        bool ok = false;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT BonNr FROM tbl_BonNr"), {}, &ok);
        if (!ok) {
            *error = Sql::errorText(q);
            return false;
        }
        while (q.next())
            stored << q.value(0).toString().trimmed();
    }
    if (!drawNumber(db, stored, number, error))
        return false;
    const Statement write = numberWrite(!stored.isEmpty(), *number, now);
    return run(db, write.sql, write.args, error);
}

QString ReceiptBooking::allocateReceiptNumber() {
    Database& database = *m_session.database;
    if (!database.isMainOpen())
        return {};
    WriteTransaction tx(database);
    if (!tx.isActive())
        return {};
    QString number;
    QString error;
    if (!allocate(database.main(), m_session.clock->now(), &number, &error))
        return {};
    return tx.commit() ? number : QString();
}

BookingResult ReceiptBooking::bookSale(const QString& receiptNumber, const QString& operatorId,
                                       bool paid, const QString& voucherCode,
                                       const QString& tenderedText, qint16 unusedFlag,
                                       const QString& customerText, qint32 customerAddressId,
                                       qint32 customerId, double customerDiscount,
                                       double subtotalDiscount, const QString& pickupDate,
                                       const LineList& lines) {
    SaleDetails sale;
    sale.operatorId = operatorId;
    sale.paid = paid;
    sale.voucherCode = [voucherCode](const QString&) { return voucherCode; };
    sale.tenderedText = tenderedText;
    sale.unusedFlag = unusedFlag;
    sale.customerText = customerText;
    sale.customerAddressId = customerAddressId;
    sale.customerId = customerId;
    sale.customerDiscount = customerDiscount;
    sale.subtotalDiscount = subtotalDiscount;
    sale.pickupDate = pickupDate;
    if (receiptNumber.trimmed().isEmpty()) {
        BookingResult r;
        r.message = kNotBooked;
        r.detail = QStringLiteral("Es wurde keine Bonnummer vergeben.");
        return r;
    }
    return book(receiptNumber, sale, lines);
}

BookingResult ReceiptBooking::bookReceipt(const LineList& lines, const SaleDetails& sale) {
    return book(QString(), sale, lines);
}

BookingResult ReceiptBooking::book(const QString& givenNumber, const SaleDetails& sale,
                                   const LineList& lines) {
    BookingResult r;
    r.message = kNotBooked;
    Database& database = *m_session.database;
    if (!database.isMainOpen() && !database.reconnectMain()) {
        r.detail = QStringLiteral("Keine Verbindung zur Datenbank.");
        return r;
    }
    const bool anyLine = std::any_of(lines.cbegin(), lines.cend(),
                                     [](const LineRecord& l) { return !l.isDisplayOnly(); });
    if (!anyLine) {
        r.message = QStringLiteral("Der Bon hat keine Positionen.");
        return r;
    }
    // A failed attempt left nothing behind, so it can simply run again: this rides out the
    // moments when another register's work makes PostgreSQL cancel ours (deadlock), or a
    // connection hiccup. Should a commit have gone through unnoticed, the mark on the receipt
    // in progress turns the next attempt into a report of the stored receipt.
    bool lockTable = false;
    QString unconfirmed = sale.unconfirmedNumber;
    for (int attempt = 1;; ++attempt) {
        bool wantsTableLock = false;
        bool commitFailed = false;
        r = bookOnce(givenNumber, sale, lines, lockTable, &wantsTableLock, unconfirmed,
                     &commitFailed);
        if (r.ok)
            return r;
        if (database.isLost()) {
            // Lost before the commit: the server dropped the transaction. Lost in the commit:
            // the next attempt reads the mark to learn whether it went through.
            if (commitFailed)
                unconfirmed = r.receiptNumber;
            if (attempt == kAttempts || !database.reconnectMain()) {
                r.unconfirmedNumber = unconfirmed;
                return r;
            }
            continue;
        }
        if (attempt == kAttempts)
            return r;
        if (wantsTableLock) {
            lockTable = true; // nothing to wait for: go again at once
            continue;
        }
        QThread::msleep(QRandomGenerator::global()->bounded(10, 60) * attempt);
    }
}

BookingResult ReceiptBooking::bookOnce(const QString& givenNumber, const SaleDetails& sale,
                                       const LineList& lines, bool lockTable, bool* wantsTableLock,
                                       const QString& unconfirmed, bool* commitFailed) {
    BookingResult r;
    r.message = kNotBooked;
    Database& database = *m_session.database;
    const QSqlDatabase db = database.main();
    const QDateTime now = m_session.clock->now();
    const QString nowDb = DateFormats::toDb(now);
    const int key = m_session.settings->receiptKey();
    const qint64 inProgress = m_session.receiptInProgress;

    WriteTransaction tx(database);
    if (!tx.isActive()) {
        r.detail = db.lastError().text();
        if (r.detail.trimmed().isEmpty())
            r.detail = QStringLiteral("Die Datenbank ist gesperrt.");
        return r;
    }

    // Everything the booking reads, in one statement. On PostgreSQL it locks the rows of
    // tbl_BonNr, so every other booking waits there until this transaction ends and then reads
    // the number it left. While there is no row to lock (the very first number) the booking
    // starts again with the whole table locked before it reads: upgrading the lock the read
    // took would deadlock with a second register doing the same.
    BookingState state;
    const bool lockRows = !database.dialect().isSqlite() && !lockTable;
    if ((lockTable && !lockNumbers(db, &r.detail)) ||
        !BookingState::read(database.statements(), db, inProgress, lockRows, &state, &r.detail))
        return r;
    if (lockRows && state.storedNumbers.isEmpty()) {
        *wantsTableLock = true;
        return r;
    }

    // A receipt in progress that was booked before is not booked again.
    if (inProgress != 0 && !state.mark.isEmpty() && bookedReceipt(db, inProgress, &r)) {
        r.ok = true;
        r.message.clear();
        // The commit whose answer was lost went through: this is that booking, not one of
        // before.
        r.alreadyBooked = unconfirmed.isEmpty() || r.receiptNumber != unconfirmed;
        if (!r.alreadyBooked)
            recordBooked(r);
        return r;
    }

    const std::optional<qint64> total = LineListLoader::checkedTotalCents(lines);
    if (!total) {
        r.message = kOutOfRange;
        return r;
    }
    const qint64 totalCents = *total;

    QString number = givenNumber.trimmed();
    const bool drawn = number.isEmpty();
    if (drawn && !drawNumber(db, state.storedNumbers, &number, &r.detail))
        return r;
    r.receiptNumber = number;
    r.totalCents = totalCents;
    r.voucherCode = sale.voucherCode ? sale.voucherCode(number) : QString();

    // Receipt start: the first line of the receipt in progress.
    QString start;
    if (inProgress != 0) {
        const QDateTime first = DateFormats::fromDb(state.firstLineTime);
        if (first.isValid())
            start = DateFormats::isoSeconds(first);
    }
    if (start.isEmpty())
        start = DateFormats::isoSeconds(now);

    const QString operatorId = text(sale.operatorId);
    const QString registerId = text(m_session.registerId);
    ReceiptWrite write(QStringLiteral("TBL_BESTELLUNGEN"), kHeadColumns,
                       {number,
                        operatorId,
                        nowDb,
                        QStringLiteral(" "),
                        Money::fromCents(totalCents),
                        numberOf(sale.tenderedText),
                        sale.paid ? 1 : 0,
                        QStringLiteral(""),
                        qint64(sale.customerId),
                        text(sale.customerText),
                        0,
                        qint64(sale.customerAddressId),
                        sale.customerDiscount,
                        sale.subtotalDiscount,
                        registerId,
                        text(sale.pickupDate),
                        0,
                        headCheckValue(number, now, key),
                        start,
                        DateFormats::isoSeconds(now),
                        text(r.voucherCode)});
    const int lineRows =
        write.addTable(QStringLiteral("TBL_VWAREN"), kLineColumns, QStringLiteral("BonNr"));
    // The empties ledger has no column for the receipt: its rows only count the kinds.
    const int emptiesRows =
        write.addTable(QStringLiteral("tbl_leergut"), kEmptiesColumns, QString());

    for (const LineRecord& l : lines) {
        if (l.isDisplayOnly())
            continue;
        const QString plu = text(l.plu());
        const bool secondRate = l.line.secondRate;
        const double rate = secondRate ? l.line.rate2 : l.line.rate;
        const QString keyText = secondRate ? l.line.taxKey2 : l.line.taxKey;
        int vatKey = int(wholeNumber(keyText));
        if (vatKey == 0 && !keyText.trimmed().isEmpty())
            vatKey = state.keyForRate(rate);
        const TaxRate accounts = state.byKey(vatKey);
        const double unitPrice = Money::fromCents(l.line.unitPriceCents);
        const double quantity = l.line.quantity;
        const QString name = text(l.cell(LineRecord::Name));
        const QString ean = text(l.cell(LineRecord::Ean));

        QString cashMethod = text(r.voucherCode);
        if (l.kind() == LineKind::VoucherRedeemed) {
            // The payment mode of the receipt that sold the gift voucher.
            cashMethod = ean.isEmpty() ? QStringLiteral("")
                                       : text(Sql::scalar(db,
                                                          QStringLiteral("SELECT Cashmode FROM "
                                                                         "TBL_BESTELLUNGEN WHERE "
                                                                         "Rechnungsnr = ?"),
                                                          {ean})
                                                  .toString());
        }
        write.addRow(lineRows, {plu,
                                name,
                                rate,
                                unitPrice,
                                quantity,
                                nowDb,
                                operatorId,
                                l.line.storno,
                                l.line.category,
                                l.line.itemDiscount,
                                l.line.customerDiscount,
                                l.line.subtotalDiscount,
                                ean,
                                text(l.cell(LineRecord::Option1)),
                                text(l.cell(LineRecord::Option2)),
                                text(l.cell(LineRecord::SerialNumber)),
                                l.line.depositKind,
                                text(l.cell(LineRecord::NameExtra)),
                                0.0,
                                registerId,
                                cashMethod,
                                lineCheckValue(Money::format(unitPrice), name, key),
                                0,
                                QStringLiteral("H"),
                                text(accounts.taxKey),
                                text(accounts.account),
                                text(accounts.contraAccount),
                                vatKey});

        if (l.kind() == LineKind::Article && !takeFromStock(db, plu, quantity, &r.detail))
            return r;
        if (l.kind() == LineKind::Empties && unitPrice != 0)
            write.addRow(emptiesRows, {wholeNumber(ean), name, -unitPrice, quantity});
    }
    if (drawn) {
        const Statement n = numberWrite(!state.storedNumbers.isEmpty(), number, now);
        write.addStatement(n.sql, n.args);
    }
    // Mark the receipt in progress as booked with this number.
    if (inProgress != 0)
        write.addStatement(QStringLiteral("UPDATE TBL_ORDERS SET O_TEXT = ? WHERE OID = ?"),
                           {number, inProgress});

    const qint64 headId = write.send(database.statements(), db, database.engine(), &r.detail);
    if (headId <= 0)
        return r;

    if (!tx.commit()) {
        r.detail = db.lastError().text();
        *commitFailed = true;
        return r;
    }
    r.ok = true;
    r.headId = headId;
    r.message.clear();
    recordBooked(r);
    return r;
}

void ReceiptBooking::recordBooked(const BookingResult& r) {
    // The copy of the last number in config.ini, once the receipt is stored: one crash-safe
    // rewrite of the file per receipt. tbl_BonNr is where numbers come from, so the backup copy
    // defaultbackup/config.temp need not follow every receipt; the next settings write that
    // goes through writeConfigValue() brings it up to date.
    m_session.settings->write(SettingsStore::File::Config, QStringLiteral("GLOBAL"),
                              QStringLiteral("StartBonNummer"), r.receiptNumber);
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Bon buchen: %1| Summe: %2")
                                      .arg(r.receiptNumber, Money::formatCents(r.totalCents)));
}

bool ReceiptBooking::takeFromStock(const QSqlDatabase& db, const QString& plu, double quantity,
                                   QString* error) {
    // An article code that is not a number names no article: no stock changes.
    bool isId = false;
    const qint64 articleId = plu.trimmed().toLongLong(&isId);
    if (!isId)
        return true;
    const QString stock =
        QStringLiteral("UPDATE tbl_artikel SET bestand = bestand - ? WHERE ID = ?");
    const bool isSet =
        Sql::scalar(db, QStringLiteral("SELECT setArtikel FROM tbl_artikel WHERE ID = ?"),
                    {articleId}, 0)
            .toInt() == 1;
    if (isSet) {
        QList<QPair<qint64, double>> parts;
        {
            bool ok = false;
            QSqlQuery q = Sql::exec(
                db, QStringLiteral("SELECT aSetID, aMenge FROM TBL_ARTIKELSET WHERE aID = ?"),
                {articleId}, &ok);
            if (!ok) {
                *error = Sql::errorText(q);
                return false;
            }
            while (q.next())
                parts.append({q.value(0).toLongLong(), q.value(1).toDouble()});
        }
        for (const auto& part : parts)
            if (!run(db, stock, {quantity * part.second, part.first}, error))
                return false;
    }
    return run(db, stock, {quantity, articleId}, error);
}

bool ReceiptBooking::bookedReceipt(const QSqlDatabase& db, qint64 receiptInProgress,
                                   BookingResult* booked) {
    if (receiptInProgress == 0)
        return false;
    const QString number =
        Sql::scalar(db, QStringLiteral("SELECT O_TEXT FROM TBL_ORDERS WHERE OID = ?"),
                    {receiptInProgress})
            .toString()
            .trimmed();
    if (number.isEmpty())
        return false;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ID, Summe, TischText FROM TBL_BESTELLUNGEN "
                                           "WHERE Rechnungsnr = ? ORDER BY ID DESC"),
                            {number});
    if (!q.next())
        return false;
    booked->receiptNumber = number;
    booked->headId = q.value(0).toLongLong();
    booked->totalCents = Money::toCents(q.value(1).toDouble());
    booked->voucherCode = q.value(2).toString();
    return true;
}

bool ReceiptBooking::clearReceiptInProgress() {
    if (m_session.receiptInProgress == 0)
        return true;
    for (int attempt = 1;; ++attempt) {
        if (clearOnce())
            return true;
        if (attempt == kAttempts)
            return false;
        // Clearing again is harmless: the lines and the order row are gone or still there.
        if (m_session.database->isLost() && !m_session.database->reconnectMain())
            return false;
        QThread::msleep(QRandomGenerator::global()->bounded(10, 60) * attempt);
    }
}

bool ReceiptBooking::clearOnce() {
    const qint64 current = m_session.receiptInProgress;
    Database& database = *m_session.database;
    if (!database.isMainOpen())
        return false;
    const QSqlDatabase db = database.main();
    WriteTransaction tx(database);
    if (!tx.isActive())
        return false;
    QString error;
    if (!run(db, QStringLiteral("DELETE FROM TBL_TEMP WHERE tpBonID = ? AND tpKellnerID = ?"),
             {current, text(m_session.operatorId)}, &error) ||
        !run(db, QStringLiteral("DELETE FROM TBL_ORDERS WHERE OID = ?"), {current}, &error))
        return false;
    const qint64 next =
        Sql::insert(db, QStringLiteral("TBL_ORDERS"),
                    {{QStringLiteral("O_PERSONAL"), text(m_session.operatorId)},
                     {QStringLiteral("O_NR"), 0},
                     {QStringLiteral("O_CASHMODE"), 0},
                     {QStringLiteral("O_KUNDENNR"), qint64(0)},
                     {QStringLiteral("O_TEXT"), QStringLiteral("")},
                     {QStringLiteral("O_DATUM"), DateFormats::toDb(m_session.clock->now())},
                     {QStringLiteral("O_PARKEN"), 0}},
                    QStringLiteral("OID"));
    if (next <= 0 || !tx.commit())
        return false;
    m_session.receiptInProgress = next;
    return true;
}
