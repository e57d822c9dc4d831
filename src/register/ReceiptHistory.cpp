/*
 * Finds stored receipts, turns them into display rows and keeps one of them ready to be viewed or
 * printed again. Each listing path ends in showList, which fills the model, while showDetails
 * loads one receipt into m_lines and m_details. Previewing and reprinting start from those two
 * members and do nothing while m_lines is empty. Both the list query and showDetails check the
 * operator's right, so a receipt typed or scanned by number passes the same limit as a listed one.
 * Database reads can fail halfway, so results are dropped when the connection was lost meanwhile.
 */
#include "register/ReceiptHistory.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/RepeatedTexts.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/PrinterSlot.h"
#include "printing/ReceiptLoader.h"
#include "printing/ReceiptPrinter.h"
#include "receipts/CustomerStore.h"
#include "receipts/OperatorStore.h"
#include "register/VoucherCode.h"

const QString ReceiptHistory::kEmptyBoxesText =
    QStringLiteral("Geben Sie bitte Ihre Bon-Nummer ein!");
const QString ReceiptHistory::kSeveralReceiptsText =
    QStringLiteral("Mehrere Bons tragen diesen Code. Bitte wählen Sie den Bon nach dem Datum.");

namespace {
// Gives the day alone, without the time. A stored text that yields no valid date becomes an empty
// text, because Qt formats invalid dates that way.
QString dateText(const QString& stored) {
    return DateFormats::fromDb(stored).toString(QStringLiteral("dd.MM.yyyy"));
}
} // namespace

// The default reprinter holds a reference to the session, so the session must outlive this object.
// It reads head and lines anew for each slot by receipt number and uses neither m_lines nor
// m_details; the barcode digits are handed in by the caller.
ReceiptHistory::ReceiptHistory(Session& session)
    : m_session(session),
      m_reprinter([&session](const QString& number, int slot, const QString& digits) {
          // ReprintReceipt with the stored receipt looked up by its number.
          const quint64 losses = session.database->losses();
          const ReceiptLoader loader(session.database->main(), session.registerId);
          const ReceiptHeadRecord stored = loader.loadReceiptHead(number, true);
          if (!stored.found)
              return;
          ReceiptHead head = ReceiptLoader::printHead(stored);
          head.barcodeDigits = digits;
          const LineList lines = loader.loadReceiptLines(stored.id);
          // Lines the database could not give make no copy.
          if (session.database->losses() == losses)
              ReceiptPrinter(session).ReprintReceipt(head, lines, slot);
      }) {}

// Uses the session's clock when there is one, otherwise the system date.
QDate ReceiptHistory::today() const {
    return m_session.clock ? m_session.clock->now().date() : QDate::currentDate();
}

// Asked of the database at each call and not kept, so a changed right counts from the next list or
// detail view. A value other than 1 means own receipts only.
bool ReceiptHistory::canSeeAllOperators() const {
    // Right 16: the operator sees the receipts of every operator.
    return OperatorStore(m_session.database->main()).right(m_session.operatorId, 16) == 1;
}

// Built anew for each call, so it works on the connection main() gives at that moment.
StoredReceiptStore ReceiptHistory::storedReceipts() const {
    return StoredReceiptStore(m_session.database->main(), m_session.registerId);
}

std::optional<QString> ReceiptHistory::listedOperator() const {
    if (canSeeAllOperators())
        return std::nullopt;
    return m_session.operatorId;
}

// Emptying m_lines matters beyond the display: reprint() and previewDocument() go by it, so a
// receipt from an earlier opening cannot be printed. The list shows again only through showList,
// so with the database lost the window stays without list and details.
void ReceiptHistory::open() {
    m_detailsVisible = false;
    m_errorVisible = false;
    m_listVisible = false;
    m_lines.clear();
    m_details = {};
    const QDate t = today();
    // The end day counts in full: opened on 10.03., the range runs from 10.03. 00:00:00 to 11.03.
    // 23:59:59.
    listByDateRange(t, t.addDays(1));
}

void ReceiptHistory::showList(const QList<ReceiptHistoryModel::Row>& rows) {
    // A list read while the database went away is incomplete: the one shown stays.
    if (m_session.database->isLost())
        return;
    // The model gets at least one row. The placeholder has an empty key, by which showRow knows to
    // ignore it.
    if (rows.isEmpty())
        m_model.setRows({ReceiptHistoryModel::noDataRow()});
    else
        m_model.setRows(rows);
    m_listVisible = true;
    m_detailsVisible = true;
}

void ReceiptHistory::listByDateRange(const QDate& from, const QDate& to) {
    // Both days are included completely: from and to both 05.03. cover 00:00:00 to 23:59:59 of
    // that day. An invalid date becomes a null time, which stands for an open end.
    const QDateTime start = from.isValid() ? QDateTime(from, QTime(0, 0, 0)) : QDateTime();
    const QDateTime end = to.isValid() ? QDateTime(to, QTime(23, 59, 59)) : QDateTime();
    QList<ReceiptHistoryModel::Row> rows;
    RepeatedTexts days;
    for (const StoredReceiptStore::Summary& s :
         storedReceipts().receiptsBetween(start, end, listedOperator())) {
        ReceiptHistoryModel::Row r;
        r.key = s.id;
        r.number = s.number;
        r.date = days.share(0, dateText(s.date));
        r.total = Money::format(s.total);
        // Cash put in or taken out has no payment mode to show, so its article text takes that
        // column.
        r.payment = (s.cashIn || s.cashOut) ? s.article : s.cashmode;
        // An article containing "Gutschein" sets the void column to "1" whatever flag is stored;
        // other receipts keep their own flag.
        r.storno = s.article.contains(QLatin1String("Gutschein")) ? QStringLiteral("1") : s.storno;
        // "1" is cash in, "2" cash out and "0" an ordinary receipt; cash in wins if both are set.
        r.kind = s.cashIn    ? QStringLiteral("1")
                 : s.cashOut ? QStringLiteral("2")
                             : QStringLiteral("0");
        r.customerDiscount = s.customerDiscount;
        r.subtotalDiscount = s.subtotalDiscount;
        r.pickupDate = s.pickupDate;
        rows << r;
    }
    showList(rows);
}

void ReceiptHistory::listByNumberAndCode(const QString& number, const QString& code) {
    showList(findByNumberCodeOrVoucher(number, code, QString()));
}

// Returns the rows instead of showing them, because scan() must know how many there are before it
// decides what to show. Unlike the date list, it names cash movements with fixed texts, takes the
// void flag as stored and leaves the pick-up date empty.
QList<ReceiptHistoryModel::Row>
ReceiptHistory::findByNumberCodeOrVoucher(const QString& number, const QString& code,
                                          const QString& voucherCode) const {
    QList<ReceiptHistoryModel::Row> rows;
    for (const StoredReceiptStore::Summary& s :
         storedReceipts().search(number, code, voucherCode, listedOperator())) {
        ReceiptHistoryModel::Row r;
        r.key = s.id;
        r.number = s.number;
        r.date = dateText(s.date);
        r.total = Money::format(s.total);
        r.payment = s.cashIn    ? QStringLiteral("Einlage (Bar)")
                    : s.cashOut ? QStringLiteral("Entnahme (Bar)")
                                : s.cashmode;
        r.storno = s.storno;
        r.kind = s.cashIn    ? QStringLiteral("1")
                 : s.cashOut ? QStringLiteral("2")
                             : QStringLiteral("0");
        r.customerDiscount = s.customerDiscount;
        r.subtotalDiscount = s.subtotalDiscount;
        rows << r;
    }
    return rows;
}

// Tries the whole voucher code first and cuts the number out of the scanned text only when that
// finds nothing. Only the first kLength characters take part in the lookup.
QString ReceiptHistory::numberFromScan(const QString& text) const {
    const QString s = text.trimmed();
    const QSqlDatabase db = m_session.database->main();
    const QString prefix = VoucherCode::voucherPrefix(db);
    if (VoucherCode::matchesLayout(s, prefix)) {
        // A voucher of this register carries its code in TischText: that finds the receipt
        // even when its number was longer than the digits the code has room for.
        const QString number = storedReceipts().numberOfVoucher(s.left(VoucherCode::kLength));
        if (!number.isEmpty())
            return number;
    }
    return VoucherCode::receiptNumberFromScan(s, prefix);
}

bool ReceiptHistory::scan(const QString& text) {
    // A text of 11 characters is left alone with no state changed; one of 12 is handled as a scan.
    if (!isScan(text))
        return false;
    m_errorVisible = false;
    m_boxesMarked = false;
    const QString number = numberFromScan(text);
    // A voucher code holds only the last digits of the receipt number, so after receipt
    // 99999 two receipts can carry the same number field: the scan is matched by the whole
    // code at this register, and when several receipts carry it the operator chooses.
    const QString prefix = VoucherCode::voucherPrefix(m_session.database->main());
    const QString scanned = text.trimmed();
    if (VoucherCode::matchesLayout(scanned, prefix)) {
        const QList<ReceiptHistoryModel::Row> rows =
            findByNumberCodeOrVoucher(QString(), QString(), scanned.left(VoucherCode::kLength));
        if (!rows.isEmpty()) {
            showList(rows);
            if (rows.size() == 1) {
                // Opened by the head's ID and not by its number, since the number may belong to
                // more than one receipt.
                showDetails(rows.first().key, false);
                m_rememberedNumber = rows.first().number;
            } else {
                m_errorText = kSeveralReceiptsText;
                m_errorVisible = true;
            }
            return true;
        }
    }
    // Reached when the text has no voucher layout or no visible receipt carries the code. The list
    // must come before the details: showList turns the details on, and showDetails may turn them
    // off again with an error text.
    listByNumberAndCode(number, QString());
    showDetails(number, true);
    m_rememberedNumber = number;
    return true;
}

bool ReceiptHistory::search(const QString& number, const QString& code) {
    m_errorVisible = false;
    m_boxesMarked = false;
    // One filled box is enough. With only a code the matches are listed, but no receipt is opened.
    if (number.trimmed().isEmpty() && code.trimmed().isEmpty()) {
        m_boxesMarked = true;
        m_errorText = kEmptyBoxesText;
        m_errorVisible = true;
        return false;
    }
    listByNumberAndCode(number, code);
    if (!number.trimmed().isEmpty()) {
        showDetails(number.trimmed(), true);
        m_rememberedNumber = number.trimmed();
    }
    return true;
}

bool ReceiptHistory::searchDates(const QString& from, const QString& to) {
    const QDate f = from.trimmed().isEmpty()
                        ? today()
                        : QDate::fromString(from.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate t = to.trimmed().isEmpty()
                        ? today()
                        : QDate::fromString(to.trimmed(), QStringLiteral("dd.MM.yyyy"));
    m_datesMarked = false;
    m_errorVisible = false;
    // Compared only when both boxes hold valid dates: "05.03.2024" to "01.03.2024" marks the boxes
    // and returns before the list is read, while equal dates pass.
    if (!from.trimmed().isEmpty() && !to.trimmed().isEmpty() && f.isValid() && t.isValid() &&
        t < f) {
        m_datesMarked = true;
        return false;
    }
    listByDateRange(f, t);
    return true;
}

// Only remembers the date and removes the marks; the list changes with the next searchDates().
void ReceiptHistory::pickDate(bool from, const QDate& date) {
    (from ? m_pickedFrom : m_pickedTo) = date;
    m_datesMarked = false;
}

// The key is a receipt number or a head ID, depending on byNumber. The early returns come before
// m_lines is touched, so a refused receipt never reaches the members that printing relies on.
void ReceiptHistory::showDetails(const QString& key, bool byNumber) {
    const QSqlDatabase db = m_session.database->main();
    const ReceiptLoader loader(db, m_session.registerId);
    const ReceiptHeadRecord head = loader.loadReceiptHead(key, byNumber);
    if (!head.found || head.id.isEmpty())
        return;
    // Without the right to see every operator's receipts, another operator's receipt counts
    // as not found: its details are not shown and it cannot be printed again from here.
    if (head.operatorId.trimmed() != m_session.operatorId.trimmed() && !canSeeAllOperators())
        return;
    m_lines = loader.loadReceiptLines(head.id);
    // A head without lines counts as not found. As m_lines is now empty too, preview and reprint
    // refuse until another receipt is loaded.
    if (m_lines.isEmpty()) {
        m_detailsVisible = false;
        m_errorText =
            QStringLiteral("Es wurde Bon Nr.: ") + head.number + QStringLiteral(" nicht gefunden.");
        m_errorVisible = true;
        return;
    }
    m_errorVisible = false;
    Details d;
    d.number = head.number;
    d.date = head.date.toString(QStringLiteral("dd.MM.yyyy"));
    d.time = QStringLiteral("Zeit: ") + head.date.toString(QStringLiteral("HH:mm:ss"));
    d.operatorText = QStringLiteral("Bediener: ") + head.operatorId;
    d.total = QStringLiteral("Summe: ") + Money::format(head.total);
    // Customer 0 means none: no lookup is made and the text stays empty.
    if (head.customerId != 0)
        d.customer = QStringLiteral("Kunden-Nr.: ") +
                     CustomerStore(db).number(QString::number(head.customerId));
    d.cashmode = head.cashmode;
    d.voucherCode = head.tischText;
    // Replaced as a whole, so no field of the receipt shown before, such as its customer, can
    // remain.
    m_details = d;
    m_detailsVisible = true;
}

void ReceiptHistory::showRow(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QString key = m_model.row(row).key;
    if (!key.isEmpty())
        showDetails(key, false);
}

QByteArray ReceiptHistory::previewDocument(int* slot) {
    const QList<int> routed = RoutedSlots(*m_session.settings, ReceiptRoute::Register);
    const int n = routed.isEmpty() ? 1 : routed.first();
    // Set before the check for lines, so the caller learns the slot even when the document comes
    // back empty.
    if (slot)
        *slot = n;
    if (m_lines.isEmpty())
        return {};
    const ReceiptLoader loader(m_session.database->main(), m_session.registerId);
    const ReceiptHeadRecord stored = loader.loadReceiptHead(m_details.number, true);
    if (!stored.found)
        return {};
    ReceiptHead head = ReceiptLoader::printHead(stored);
    head.barcodeDigits = m_details.voucherCode;
    return ReceiptPrinter(m_session).buildDocument(head, loader.loadReceiptLines(stored.id), n,
                                                   true);
}

int ReceiptHistory::reprint() {
    if (m_lines.isEmpty())
        return 0;
    const QString number = m_details.number;
    // The count is compared, not the present state, so a loss during the reload or a copy still
    // shows once the connection is back.
    const quint64 losses = m_session.database->losses();
    showDetails(number, true);
    int copies = 0;
    for (int slot : RoutedSlots(*m_session.settings, ReceiptRoute::Register)) {
        // With slots 1 and 3 routed, a loss during the copy for slot 1 ends the loop before slot
        // 3, and the method returns 0 although copies already stands at 1.
        if (m_session.database->losses() != losses)
            break;
        if (m_reprinter)
            m_reprinter(m_details.number, slot, m_details.voucherCode);
        ++copies;
    }
    // A copy the database could not give is no copy: no protocol entry for it.
    if (m_session.database->losses() != losses)
        return 0;
    // One entry covers all copies of this call, whatever the number of slots.
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Rechnungskopie drucken: ") + m_details.number +
                                  QStringLiteral("| ") + m_details.cashmode);
    return copies;
}
