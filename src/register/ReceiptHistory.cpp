#include "register/ReceiptHistory.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "printing/PrinterSlot.h"
#include "printing/ReceiptPrinter.h"
#include "register/ReceiptLoader.h"
#include "register/VoucherCode.h"

#include <QSqlQuery>

const QString ReceiptHistory::kEmptyBoxesText =
    QStringLiteral("Geben Sie bitte Ihre Bon-Nummer ein!");
const QString ReceiptHistory::kSeveralReceiptsText =
    QStringLiteral("Mehrere Bons tragen diesen Code. Bitte wählen Sie den Bon nach dem Datum.");

namespace {
bool flag(const QVariant& v) {
    const QString t = v.toString().trimmed().toLower();
    return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false");
}

QString orZero(const QVariant& v) {
    return v.isNull() ? QStringLiteral("0") : v.toString();
}

QString dateText(const QVariant& v) {
    return DateFormats::fromDb(v.toString()).toString(QStringLiteral("dd.MM.yyyy"));
}

// LIKE pattern that finds the code anywhere, its own % and _ taken literally (escape "!").
QString containsPattern(const QString& code) {
    QString escaped;
    for (QChar c : code.toLower()) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
} // namespace

ReceiptHistory::ReceiptHistory(Session& session)
    : m_session(session),
      m_reprinter([&session](const QString& number, int slot, const QString& digits) {
          // ReprintReceipt with the stored receipt looked up by its number.
          const ReceiptLoader loader(session.database->main(), session.registerId);
          const ReceiptHeadRecord stored = loader.loadReceiptHead(number, true);
          if (!stored.found)
              return;
          ReceiptHead head = ReceiptLoader::printHead(stored);
          head.barcodeDigits = digits;
          ReceiptPrinter(session).ReprintReceipt(head, loader.loadReceiptLines(stored.id), slot);
      }) {}

QDate ReceiptHistory::today() const {
    return m_session.clock ? m_session.clock->now().date() : QDate::currentDate();
}

bool ReceiptHistory::canSeeAllOperators() const {
    bool numeric = false;
    const int id = m_session.operatorId.toInt(&numeric);
    if (!numeric)
        return false;
    return Sql::scalar(
               m_session.database->main(),
               QStringLiteral("SELECT UserSetting16 FROM TBL_PERSONAL WHERE PersonalID = ?"), {id},
               0)
               .toInt() == 1;
}

void ReceiptHistory::open() {
    m_detailsVisible = false;
    m_errorVisible = false;
    m_listVisible = false;
    m_lines.clear();
    m_details = {};
    const QDate t = today();
    listByDateRange(t, t.addDays(1));
}

void ReceiptHistory::showList(const QList<ReceiptHistoryModel::Row>& rows) {
    if (rows.isEmpty())
        m_model.setRows({ReceiptHistoryModel::noDataRow()});
    else
        m_model.setRows(rows);
    m_listVisible = true;
    m_detailsVisible = true;
}

void ReceiptHistory::listByDateRange(const QDate& from, const QDate& to) {
    QString sql = QStringLiteral("SELECT * FROM tbl_bestellungen WHERE COALESCE(Artikel, '') <> "
                                 "'Gutschein' AND KassenID = ?");
    QVariantList args{m_session.registerId};
    if (!canSeeAllOperators()) {
        sql += QStringLiteral(" AND PersonalID = ?");
        args << m_session.operatorId;
    }
    if (from.isValid()) {
        sql += QStringLiteral(" AND Datum >= ?");
        args << DateFormats::toDb(QDateTime(from, QTime(0, 0, 0)));
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND Datum <= ?");
        args << DateFormats::toDb(QDateTime(to, QTime(23, 59, 59)));
    }
    sql += QStringLiteral(" ORDER BY ID");
    QList<ReceiptHistoryModel::Row> rows;
    QSqlQuery q = Sql::exec(m_session.database->main(), sql, args);
    while (q.next()) {
        ReceiptHistoryModel::Row r;
        const bool cashIn = flag(q.value(QStringLiteral("Eingabe")));
        const bool cashOut = flag(q.value(QStringLiteral("Ausgabe")));
        const QString artikel = q.value(QStringLiteral("Artikel")).toString();
        r.key = q.value(QStringLiteral("ID")).toString();
        r.number = q.value(QStringLiteral("Rechnungsnr")).toString();
        r.date = dateText(q.value(QStringLiteral("Datum")));
        r.total = Money::format(q.value(QStringLiteral("Summe")).toDouble());
        r.payment = (cashIn || cashOut) ? artikel : q.value(QStringLiteral("Cashmode")).toString();
        r.storno = artikel.contains(QLatin1String("Gutschein"))
                       ? QStringLiteral("1")
                       : orZero(q.value(QStringLiteral("aStorno")));
        r.kind = cashIn ? QStringLiteral("1") : cashOut ? QStringLiteral("2") : QStringLiteral("0");
        r.customerDiscount = orZero(q.value(QStringLiteral("KundenRabatt")));
        r.subtotalDiscount = orZero(q.value(QStringLiteral("ZWSRabatt")));
        r.pickupDate = orZero(q.value(QStringLiteral("sAbholdatum")));
        rows << r;
    }
    showList(rows);
}

void ReceiptHistory::listByNumberAndCode(const QString& number, const QString& code) {
    showList(findByNumberCodeOrVoucher(number, code, QString()));
}

QList<ReceiptHistoryModel::Row>
ReceiptHistory::findByNumberCodeOrVoucher(const QString& number, const QString& code,
                                          const QString& voucherCode) const {
    QString sql = QStringLiteral(
        "SELECT tbl_bestellungen.ID AS aID, tbl_bestellungen.Rechnungsnr AS aRechnung, "
        "tbl_bestellungen.Datum AS aDatum, tbl_bestellungen.KundenRabatt AS aKundenRabatt, "
        "tbl_bestellungen.ZWSRabatt AS aZWSRabatt, tbl_bestellungen.Summe AS aSumme, "
        "tbl_bestellungen.Cashmode AS aCashmode, tbl_bestellungen.aStorno AS aaStorno, "
        "tbl_bestellungen.Eingabe AS aEingabe, tbl_bestellungen.Ausgabe AS aAusgabe ");
    const QString n = number.trimmed();
    const QString c = code.trimmed();
    if (!c.isEmpty())
        sql += QStringLiteral("FROM tbl_bestellungen INNER JOIN tbl_vwaren ON tbl_vwaren.BonNr = "
                              "tbl_bestellungen.ID ");
    else
        sql += QStringLiteral("FROM tbl_bestellungen ");
    sql += QStringLiteral("WHERE tbl_bestellungen.KassenID = ?");
    QVariantList args{m_session.registerId};
    if (!canSeeAllOperators()) {
        sql += QStringLiteral(" AND tbl_bestellungen.PersonalID = ?");
        args << m_session.operatorId;
    }
    if (!n.isEmpty()) {
        sql += QStringLiteral(" AND tbl_bestellungen.Rechnungsnr = ?");
        args << n;
    }
    if (!c.isEmpty()) {
        sql += QStringLiteral(" AND (LOWER(tbl_vwaren.ProdSerienNr) LIKE ? ESCAPE '!' OR "
                              "LOWER(tbl_vwaren.prodEAN) LIKE ? ESCAPE '!')");
        args << containsPattern(c) << containsPattern(c);
    }
    if (!voucherCode.isEmpty()) {
        sql += QStringLiteral(" AND tbl_bestellungen.TischText = ?");
        args << voucherCode;
    }
    sql += QStringLiteral(" ORDER BY tbl_bestellungen.ID");
    QList<ReceiptHistoryModel::Row> rows;
    QSqlQuery q = Sql::exec(m_session.database->main(), sql, args);
    while (q.next()) {
        ReceiptHistoryModel::Row r;
        const bool cashIn = flag(q.value(QStringLiteral("aEingabe")));
        const bool cashOut = flag(q.value(QStringLiteral("aAusgabe")));
        r.key = q.value(QStringLiteral("aID")).toString();
        r.number = q.value(QStringLiteral("aRechnung")).toString();
        r.date = dateText(q.value(QStringLiteral("aDatum")));
        r.total = Money::format(q.value(QStringLiteral("aSumme")).toDouble());
        r.payment = cashIn    ? QStringLiteral("Einlage (Bar)")
                    : cashOut ? QStringLiteral("Entnahme (Bar)")
                              : q.value(QStringLiteral("aCashmode")).toString();
        r.storno = orZero(q.value(QStringLiteral("aaStorno")));
        r.kind = cashIn ? QStringLiteral("1") : cashOut ? QStringLiteral("2") : QStringLiteral("0");
        r.customerDiscount = orZero(q.value(QStringLiteral("aKundenRabatt")));
        r.subtotalDiscount = orZero(q.value(QStringLiteral("aZWSRabatt")));
        rows << r;
    }
    return rows;
}

QString ReceiptHistory::numberFromScan(const QString& text) const {
    const QString s = text.trimmed();
    const QSqlDatabase db = m_session.database->main();
    const QString prefix = VoucherCode::voucherPrefix(db);
    if (VoucherCode::matchesLayout(s, prefix)) {
        // A voucher of this register carries its code in TischText: that finds the receipt
        // even when its number was longer than the digits the code has room for.
        const QString number =
            Sql::scalar(db,
                        QStringLiteral("SELECT Rechnungsnr FROM tbl_bestellungen WHERE TischText "
                                       "= ? AND KassenID = ? ORDER BY ID DESC"),
                        {s.left(VoucherCode::kLength), m_session.registerId})
                .toString();
        if (!number.isEmpty())
            return number;
    }
    return VoucherCode::receiptNumberFromScan(s, prefix);
}

bool ReceiptHistory::scan(const QString& text) {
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
                showDetails(rows.first().key, false);
                m_rememberedNumber = rows.first().number;
            } else {
                m_errorText = kSeveralReceiptsText;
                m_errorVisible = true;
            }
            return true;
        }
    }
    listByNumberAndCode(number, QString());
    showDetails(number, true);
    m_rememberedNumber = number;
    return true;
}

bool ReceiptHistory::search(const QString& number, const QString& code) {
    m_errorVisible = false;
    m_boxesMarked = false;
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
    if (!from.trimmed().isEmpty() && !to.trimmed().isEmpty() && f.isValid() && t.isValid() &&
        t < f) {
        m_datesMarked = true;
        return false;
    }
    listByDateRange(f, t);
    return true;
}

void ReceiptHistory::pickDate(bool from, const QDate& date) {
    (from ? m_pickedFrom : m_pickedTo) = date;
    m_datesMarked = false;
}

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
    if (head.customerId != 0)
        d.customer = QStringLiteral("Kunden-Nr.: ") +
                     Sql::scalar(db, QStringLiteral("SELECT KNUMMER FROM TBL_KUNDEN WHERE KID = ?"),
                                 {head.customerId})
                         .toString();
    d.cashmode = head.cashmode;
    d.voucherCode = head.tischText;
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
    showDetails(number, true);
    int copies = 0;
    for (int slot : RoutedSlots(*m_session.settings, ReceiptRoute::Register)) {
        if (m_reprinter)
            m_reprinter(m_details.number, slot, m_details.voucherCode);
        ++copies;
    }
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Rechnungskopie drucken: ") + m_details.number +
                                  QStringLiteral("| ") + m_details.cashmode);
    return copies;
}
