#include "register/ReceiptInProgress.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "printing/ReportPrinter.h"
#include "receipts/ReceiptBooking.h"
#include "receipts/ReceiptInProgressStore.h"
#include "receipts/ReceiptOrders.h"
#include "receipts/TaxRateStore.h"
#include "register/DepositKinds.h"
#include "register/LineListLoader.h"
#include "register/VoucherCode.h"

#include <QSqlQuery>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInfo = QStringLiteral("Information");
const QString kNotChanged =
    QStringLiteral("Die Änderung wurde nicht gespeichert; der Bon bleibt, wie er war.");

bool isVoucher(const QString& plu) {
    return LineKinds::isGiftVoucher(LineKinds::kindOf(plu));
}

// A key cell as a number; 0 when empty or not a number.
qint64 keyOf(const QString& cell) {
    bool ok = false;
    const qint64 v = cell.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

bool numeric(const QString& cell, double* value) {
    return Money::parse(cell, value);
}
} // namespace

ReceiptInProgress::ReceiptInProgress(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_model(this) {}

qint64 ReceiptInProgress::receiptNumber() const {
    return m_session.receiptInProgress;
}

QString ReceiptInProgress::totalText() const {
    return Money::formatCents(m_totalCents);
}

void ReceiptInProgress::readSettings() {
    SettingsStore& s = *m_session.settings;
    m_optionView = s.readConfigFlag(kGlobal, QStringLiteral("OptionView"));
    m_entry.setCommaMode(s.readConfigFlag(kGlobal, QStringLiteral("KommaEingabe")));
    m_stockMessage = s.readConfigFlag(kGlobal, QStringLiteral("WarenbestandMessage"));
    m_stockThreshold = s.readConfigInt(kGlobal, QStringLiteral("WarenbestandMenge"), 0);
    m_model.setUnitPriceShown(s.readConfigFlag(kGlobal, QStringLiteral("EinzPreis")));
}

void ReceiptInProgress::open() {
    readSettings();
    m_entry.clear();
    m_keepSelection = false;
    resetCustomerValues();
    const QSqlDatabase db = m_session.database->main();

    m_vatRates.clear();
    for (const TaxRate& rate : TaxRateStore(db).offeredRates())
        m_vatRates << rate.text();

    m_session.receiptInProgress = ReceiptInProgressStore::openReceiptOf(db, m_session.operatorId);
    clearBookedReceipt();
    if (m_session.receiptInProgress != 0) {
        QSqlQuery c =
            Sql::exec(db,
                      QStringLiteral("SELECT TPKUNDENNR, tpKundenRabatt, tpZWSRabatt "
                                     "FROM TBL_TEMP WHERE tpBonID = ? AND tpKellnerID = ? "
                                     "ORDER BY ID"),
                      {m_session.receiptInProgress, m_session.operatorId});
        if (c.next()) {
            m_customerNumber = c.value(0).toLongLong();
            m_customerDiscount = c.value(1).toDouble();
            m_subtotalDiscount = c.value(2).toDouble();
        }
    }
    refresh();
}

void ReceiptInProgress::clearBookedReceipt() {
    // The program stopped (or clearing failed) after the receipt in progress was booked: it
    // is a stored receipt now and is not shown, booked or printed as a new one again.
    BookingResult booked;
    if (!ReceiptBooking::bookedReceipt(m_session.database->main(), receiptNumber(), &booked))
        return;
    if (!ReceiptBooking(m_session).clearReceiptInProgress())
        return;
    m_session.prompts->inform(kInfo,
                              QStringLiteral("Der Bon %1 wurde bereits gebucht; seine Positionen "
                                             "wurden jetzt gelöscht.\nFalls er nicht gedruckt "
                                             "wurde, drucken Sie ihn über die Bon-Historie.")
                                  .arg(booked.receiptNumber),
                              PromptService::Icon::Warning);
}

bool ReceiptInProgress::refuseBookedReceipt() {
    BookingResult booked;
    if (!ReceiptBooking::bookedReceipt(m_session.database->main(), receiptNumber(), &booked))
        return false;
    m_entry.clear();
    m_session.prompts->inform(
        kInfo,
        QStringLiteral("Der Bon %1 ist bereits gebucht, aber noch nicht abgeschlossen.\n"
                       "Mit \"Bon drucken\" wird er abgeschlossen (ohne zweiten Druck); danach "
                       "können Sie neue Positionen erfassen.")
            .arg(booked.receiptNumber),
        PromptService::Icon::Warning);
    return true;
}

void ReceiptInProgress::printVoucherCopy(const QString& code) {
    emit voucherCopyRequested(code);
    const qint64 id =
        Sql::scalar(m_session.database->main(),
                    QStringLiteral("SELECT GSID FROM TBL_GS WHERE GS_CODE = ?"), {code})
            .toLongLong();
    // The protocol records a copy only when one was printed.
    if (id > 0 && ReportPrinter(m_session).PrintVoucherCopy(id) == ReportPrinter::Outcome::Printed)
        m_session.protocol->write(QStringLiteral("Gutschein Kopie drucken: ") + code);
}

void ReceiptInProgress::resetCustomerValues() {
    m_customerNumber = 0;
    m_customerDiscount = 0;
    m_subtotalDiscount = 0;
}

void ReceiptInProgress::refresh() {
    const bool keep = m_keepSelection;
    // The flag holds for one refresh: the next line added is selected again.
    m_keepSelection = false;
    int index = keep ? m_selectedRow : -1;
    LineListLoader::Options options;
    options.optionView = m_optionView;
    const LineList rows = LineListLoader::load(m_session.database->main(), receiptNumber(),
                                               m_session.operatorId, options);
    m_model.setLines(rows);
    m_totalCents = LineListLoader::totalCents(rows);
    if (!keep) {
        for (int i = 0; i < rows.size(); ++i) {
            const LineKind kind = rows.at(i).kind();
            if (LineKinds::isDisplayOnly(kind) || kind == LineKind::CustomerDiscount)
                continue;
            if (kind == LineKind::Deposit && !rows.at(i).cell(LineRecord::KeyId).isEmpty())
                continue;
            index = i;
        }
    }
    loadSelection(index);
    emit refreshed();
}

void ReceiptInProgress::loadSelection(int row) {
    if (row >= 0 && row < lines().size()) {
        m_selectedRow = row;
        m_selected = lines().at(row);
    } else {
        m_selectedRow = -1;
        m_selected = LineRecord();
    }
}

void ReceiptInProgress::selectRow(int row) {
    loadSelection(row);
}

void ReceiptInProgress::clearSelection() {
    loadSelection(-1);
}

void ReceiptInProgress::handleListRefreshEvent(const QString& text) {
    if (text == QLatin1String("startmenu"))
        m_keepSelection = true;
    refresh();
}

void ReceiptInProgress::handleLastReceiptEvent() {
    refresh();
}

qint64 ReceiptInProgress::startReceipt(int orderNumber) {
    const qint64 id = ReceiptOrders::start(m_session.database->main(), *m_session.clock,
                                           m_session.operatorId, orderNumber);
    m_session.receiptInProgress = id;
    return id;
}

ReceiptInProgress::EntryVerdict ReceiptInProgress::enterPressed(QString* voucherCode) {
    if (m_completing)
        return EntryVerdict::Nothing;
    const QString display = m_entry.text();
    const bool ignored = m_entry.hadIgnoredInput();
    if (display.isEmpty() && !ignored)
        return EntryVerdict::Nothing;
    const bool keyed = display.contains(QLatin1Char('x'), Qt::CaseInsensitive) ||
                       display.startsWith(QLatin1Char('+')) || display.startsWith(QLatin1Char('-'));
    if (keyed && !ignored)
        return EntryVerdict::Kept;
    m_entry.clear();
    const QString prefix = VoucherCode::voucherPrefix(m_session.database->main());
    if (!ignored && VoucherCode::matchesLayout(display, prefix)) {
        if (voucherCode)
            *voucherCode = display;
        return EntryVerdict::OwnVoucher;
    }
    const QString what =
        ignored
            ? QStringLiteral("Die Eingabe enthielt Zeichen, die keine Menge sind, und wurde "
                             "gelöscht.")
            : QStringLiteral("Die Eingabe \"%1\" ist keine Menge und wurde gelöscht.").arg(display);
    m_session.prompts->inform(QStringLiteral("Eingabe"),
                              what + QStringLiteral("\nEine Menge tippen Sie als Zahl mit \"x\" "
                                                    "ein (zum Beispiel 12x) und drücken dann die "
                                                    "Pfandtaste."),
                              PromptService::Icon::Warning);
    return EntryVerdict::NotAQuantity;
}

bool ReceiptInProgress::pressDepositButton(qint64 kindId) {
    if (m_completing)
        return false;
    const QString display = m_entry.text();
    m_entry.clear();
    if (kindId == 0)
        return false;
    int quantity = 1;
    if (KeypadEntry::depositQuantity(display, &quantity) == KeypadEntry::Result::Invalid) {
        m_session.prompts->inform(
            QStringLiteral("Menge"),
            QStringLiteral("Ungültige Menge \"%1\". Geben Sie eine ganze Zahl von 1 bis %2 ein, "
                           "zum Beispiel 12x.")
                .arg(display)
                .arg(KeypadEntry::kMaxQuantity),
            PromptService::Icon::Warning);
        return false;
    }
    return addDepositLine(kindId, quantity);
}

bool ReceiptInProgress::addDepositLine(qint64 kindId, int quantity) {
    if (m_completing)
        return false;
    const QSqlDatabase db = m_session.database->main();
    DepositKind kind;
    if (quantity < 1 || !DepositKinds::find(db, kindId, &kind))
        return false;
    if (refuseBookedReceipt())
        return false;
    const double price = Money::round2(kind.price);
    bool inserted = false;
    const qint64 before = receiptNumber();
    {
        WriteTransaction tx(*m_session.database);
        const bool inTransaction = tx.isActive();
        if (receiptNumber() == 0)
            startReceipt(0);
        if (receiptNumber() != 0) {
            const Sql::Columns row = {
                {QStringLiteral("tpPLU"), LineKinds::codeOf(LineKind::Empties)},
                {QStringLiteral("tpProdName"), kind.name},
                {QStringLiteral("tpProdTax"), kind.tax},
                {QStringLiteral("tpProdTax2"), kind.tax},
                {QStringLiteral("tpProdPrice"), price},
                {QStringLiteral("tpProdVol"), double(quantity)},
                {QStringLiteral("tpDate"), DateFormats::toDb(m_session.clock->now())},
                {QStringLiteral("tpKellnerID"), m_session.operatorId},
                {QStringLiteral("tpBonID"), receiptNumber()},
                {QStringLiteral("tpStorno"), 0},
                {QStringLiteral("tpLeergut"), QStringLiteral("0")},
                {QStringLiteral("tpCatID"), 0},
                {QStringLiteral("tpARabatt"), QStringLiteral("0")},
                {QStringLiteral("tpKundenRabatt"), 0.0},
                {QStringLiteral("tpZWSRabatt"), 0.0},
                {QStringLiteral("tpParken"), 0},
                {QStringLiteral("tpTaxMode"), 0},
                {QStringLiteral("tpEAN"), QString::number(kind.id)},
                {QStringLiteral("tpProdNameZusatz"), QString()},
                {QStringLiteral("tpProdTaxID"), kind.taxId},
                {QStringLiteral("tpProdTaxID2"), kind.taxId}};
            inserted = Sql::insertRow(db, QStringLiteral("TBL_TEMP"), row);
        }
        if (inserted && inTransaction)
            inserted = tx.commit();
    }
    if (!inserted) {
        // A receipt started in the failed transaction does not exist.
        m_session.receiptInProgress = before;
        refresh();
        return false;
    }
    m_session.protocol->write(QStringLiteral("PfandRueckzahlung: %1 - %2 x %3| MwSt: %4| Bon: %5")
                                  .arg(kind.name)
                                  .arg(quantity)
                                  .arg(Money::format(price), Money::formatNumber(kind.tax, 6))
                                  .arg(receiptNumber()));
    refresh();
    m_entry.clear();
    emit lineAdded(kind.name, price * quantity);
    return true;
}

bool ReceiptInProgress::quantityKeysRefuse(const QString& plu) const {
    return !LineKinds::takesQuantityKeys(LineKinds::kindOf(plu));
}

void ReceiptInProgress::warnStockIfCritical(const QString& plu, double oldQuantity,
                                            double newQuantity) {
    if (!m_stockMessage)
        return;
    // Only article lines have a stock; deposit returns ("LG") never run short.
    bool isArticle = false;
    const qint64 articleId = plu.trimmed().toLongLong(&isArticle);
    if (!isArticle)
        return;
    const QSqlDatabase db = m_session.database->main();
    const double stock =
        Sql::scalar(db, QStringLiteral("SELECT bestand FROM tbl_artikel WHERE ID = ?"), {articleId},
                    0)
            .toDouble();
    const double inProgress =
        Sql::scalar(db, QStringLiteral("SELECT SUM(tpProdVol) FROM TBL_TEMP WHERE tpPLU = ?"),
                    {plu}, 0)
            .toDouble();
    const double remaining = stock - (inProgress - oldQuantity) - newQuantity;
    if (m_stockThreshold >= remaining)
        m_session.prompts->inform(kInfo, QStringLiteral("Artikelbestand ist kritisch!"),
                                  PromptService::Icon::Warning);
}

void ReceiptInProgress::raiseQuantity() {
    if (m_completing)
        return;
    const QString display = m_entry.text();
    if (isEmpty() || !hasSelection() || quantityKeysRefuse(m_selected.plu()))
        return;
    if (refuseBookedReceipt())
        return;
    m_keepSelection = true;
    const qint64 line = keyOf(m_selected.cell(LineRecord::Key));
    ReceiptInProgressStore store = this->store();
    const std::optional<ReceiptInProgressStore::Line> stored = store.line(line);
    if (!stored) {
        refresh();
        return;
    }
    const double oldQuantity = stored->quantity;
    const QString plu = stored->code;
    double newQuantity = oldQuantity;
    if (KeypadEntry::changedQuantity(oldQuantity, display, &newQuantity) ==
        KeypadEntry::Result::Invalid) {
        m_entry.clear();
        m_session.prompts->inform(
            QStringLiteral("Menge"),
            QStringLiteral("Die Menge muss zwischen 1 und %1 liegen. Eine Zeile entfernen Sie "
                           "mit \"Art. löschen\".")
                .arg(KeypadEntry::kMaxQuantity),
            PromptService::Icon::Warning);
        refresh();
        return;
    }
    warnStockIfCritical(plu, oldQuantity, newQuantity);
    if (!store.setQuantity(line, newQuantity)) {
        m_entry.clear();
        quantityNotChanged();
        refresh();
        return;
    }
    m_session.protocol->write(QStringLiteral("+ Menge von Artikel : %1 - %2| Bon: %3")
                                  .arg(line)
                                  .arg(Money::formatNumber(newQuantity, 6))
                                  .arg(receiptNumber()));
    m_entry.clear();
    refresh();
}

void ReceiptInProgress::lowerQuantity() {
    if (m_completing)
        return;
    m_entry.clear();
    if (isEmpty() || !hasSelection() || quantityKeysRefuse(m_selected.plu()))
        return;
    if (refuseBookedReceipt())
        return;
    // The selection stays on the line being lowered, so the key can be pressed again.
    m_keepSelection = true;
    const qint64 line = keyOf(m_selected.cell(LineRecord::Key));
    ReceiptInProgressStore store = this->store();
    const std::optional<ReceiptInProgressStore::Line> stored = store.line(line);
    if (!stored) {
        refresh();
        return;
    }
    const double oldQuantity = stored->quantity;
    const qint64 companion = stored->companion;
    if (!(oldQuantity > 1)) {
        refresh();
        return;
    }
    const double newQuantity = oldQuantity - 1;
    const QString bon = QString::number(receiptNumber());
    if (!store.setQuantity(line, newQuantity, companion)) {
        quantityNotChanged();
        refresh();
        return;
    }
    const QString q2 = Money::formatNumber(newQuantity, 6);
    m_session.protocol->write(
        QStringLiteral("- Menge von Artikel : %1 - %2| Bon: %3").arg(line).arg(q2, bon));
    if (companion != 0)
        m_session.protocol->write(
            QStringLiteral("- Menge von Pfand : %1 - %2| Bon: %3").arg(line).arg(q2, bon));
    refresh();
}

ReceiptInProgressStore ReceiptInProgress::store() const {
    return ReceiptInProgressStore(*m_session.database, receiptNumber(), m_session.operatorId);
}

ReceiptInProgressStore::Monitoring ReceiptInProgress::monitoringRow(int mode, const QString& name,
                                                                    double amount,
                                                                    double quantity) const {
    return {mode, name, amount, quantity, m_session.registerId, m_session.clock->now()};
}

void ReceiptInProgress::quantityNotChanged() {
    m_session.prompts->inform(QStringLiteral("Menge"), kNotChanged, PromptService::Icon::Warning);
}

void ReceiptInProgress::writeMonitoring(int mode, const QString& name, double amount,
                                        double quantity) {
    Sql::insertRow(m_session.database->main(), QStringLiteral("TBL_MONITORING"),
                   {{QStringLiteral("M_USER"), m_session.operatorId},
                    {QStringLiteral("M_DATUM"), DateFormats::toDb(m_session.clock->now())},
                    {QStringLiteral("M_MODE"), mode},
                    {QStringLiteral("M_DESCR"), name},
                    {QStringLiteral("KassenID"), m_session.registerId},
                    {QStringLiteral("StornoText"), QString()},
                    {QStringLiteral("StornoID"), 0},
                    {QStringLiteral("StornoPreis"), amount},
                    {QStringLiteral("StornoMenge"), quantity}});
}

void ReceiptInProgress::rebookVoucher(const QString& code, qint64 lineId) {
    const QSqlDatabase db = m_session.database->main();
    Sql::exec(db,
              QStringLiteral("UPDATE TBL_GS SET GS_STATUS = 1, GS_LDATE = ?, GS_LUSER = 0, "
                             "GS_LUSERNAME = ? WHERE GS_CODE = ?"),
              {DateFormats::toDb(m_session.clock->now()), QString(), code});
    // Only the lines of this receipt: another register may hold the same code in its receipt.
    Sql::exec(db,
              QStringLiteral("DELETE FROM TBL_TEMP WHERE tpEAN = ? AND tpBonID = ? AND "
                             "tpKellnerID = ?"),
              {code, receiptNumber(), m_session.operatorId});
    if (lineId != 0)
        Sql::exec(
            db, QStringLiteral("UPDATE Bonpos SET P_STORNO = ? WHERE BON_ID = ? AND POS_ZEILE = ?"),
            {QStringLiteral("1"), QString::number(receiptNumber()), QString::number(lineId)});
}

void ReceiptInProgress::deleteSelectedLine() {
    if (m_completing)
        return;
    const LineKind kind = m_selected.kind();
    if (hasSelection() && (kind == LineKind::SerialNumber || kind == LineKind::Deposit)) {
        // Rows shown under their line are no lines of their own.
        clearSelection();
        return;
    }
    if (hasSelection() &&
        (kind == LineKind::CustomerDiscount || kind == LineKind::SubtotalDiscount ||
         kind == LineKind::DepositDiscount)) {
        m_session.prompts->inform(kInfo, QStringLiteral("Rabatt kann nicht gelöscht werden."));
        return;
    }
    if (!isEmpty() && refuseBookedReceipt())
        return;
    if (hasSelection() && LineKinds::isGiftVoucher(kind)) {
        const int answer =
            m_session.prompts->ask({QStringLiteral("Storno-Gutschein..."),
                                    QStringLiteral("Möchten Sie den Gutschein zurückbuchen?"),
                                    PromptService::Icon::Question,
                                    {QStringLiteral("ja"), QStringLiteral("nein")},
                                    1});
        const QString code = m_selected.cell(LineRecord::Ean).trimmed();
        if (answer != 1 || code.isEmpty())
            return;
        double price = 0;
        numeric(m_selected.cell(LineRecord::UnitPrice), &price);
        if (!store().rebookGiftVoucher(
                code, keyOf(m_selected.cell(LineRecord::Key)), m_session.clock->now(),
                monitoringRow(kMonitorDeleteLine, m_selected.cell(LineRecord::Name), price, 1))) {
            m_session.prompts->inform(kInfo, kNotChanged, PromptService::Icon::Warning);
            refresh();
            return;
        }
        printVoucherCopy(code);
        clearSelection();
        refresh();
        clearSelection();
        return;
    }
    if (isEmpty())
        return;
    if (!hasSelection() || keyOf(m_selected.cell(LineRecord::Key)) == 0) {
        m_session.prompts->inform(kInfo, QStringLiteral("Artikel auswählen."));
        return;
    }
    const qint64 line = keyOf(m_selected.cell(LineRecord::Key));
    const QString bon = QString::number(receiptNumber());
    double quantity = 0;
    double price = 0;
    numeric(m_selected.cell(LineRecord::Quantity), &quantity);
    numeric(m_selected.cell(LineRecord::UnitPrice), &price);
    qint64 companion = 0;
    bool deleted = false;
    ReceiptInProgressStore store = this->store();
    if (const std::optional<ReceiptInProgressStore::Line> stored = store.line(line)) {
        companion = stored->companion;
        deleted = store.deleteLine(line, monitoringRow(kMonitorDeleteLine,
                                                       m_selected.cell(LineRecord::Name),
                                                       quantity * price, quantity));
        if (!deleted)
            m_session.prompts->inform(kInfo, kNotChanged, PromptService::Icon::Warning);
    }
    if (deleted) {
        m_session.protocol->write(
            QStringLiteral("löschen Artikel : %1| Bon: %2").arg(line).arg(bon));
        if (companion != 0)
            m_session.protocol->write(
                QStringLiteral("löschen Pfand : %1| Bon: %2").arg(line).arg(bon));
        m_session.protocol->write(
            QStringLiteral("löschen Artikel-Rabatt : %1| Bon: %2").arg(line).arg(bon));
    }
    refresh();
    clearSelection();
}

bool ReceiptInProgress::cancelReceipt() {
    if (m_completing)
        return false;
    if (isEmpty())
        return false;
    if (refuseBookedReceipt())
        return false;
    if (!m_session.prompts->confirm(
            kInfo, QStringLiteral("Wollen Sie wirklich die Transaktion abbrechen?"))) {
        m_entry.clear();
        return false;
    }
    const qint64 old = receiptNumber();
    const QString bon = QString::number(old);
    QStringList vouchers;
    {
        WriteTransaction tx(*m_session.database);
        const bool inTransaction = tx.isActive();
        const QSqlDatabase db = m_session.database->main();
        for (const LineRecord& r : lines()) {
            const QString plu = r.plu();
            if (isVoucher(plu)) {
                const QString code = r.cell(LineRecord::Ean).trimmed();
                if (!code.isEmpty() && !vouchers.contains(code)) {
                    rebookVoucher(code, keyOf(r.cell(LineRecord::Key)));
                    vouchers << code;
                }
                double amount = 0;
                numeric(r.cell(LineRecord::LineTotal), &amount);
                writeMonitoring(kMonitorCancelReceipt, r.cell(LineRecord::Name), amount, 1);
                continue;
            }
            if (LineKinds::kindOf(plu) == LineKind::Options)
                continue;
            double price = 0;
            double quantity = 0;
            if (numeric(r.cell(LineRecord::UnitPrice), &price) &&
                numeric(r.cell(LineRecord::Quantity), &quantity))
                writeMonitoring(kMonitorCancelReceipt, r.cell(LineRecord::Name), price, quantity);
        }
        Sql::exec(db, QStringLiteral("UPDATE Bonpos SET P_STORNO = ? WHERE BON_ID = ?"),
                  {QStringLiteral("1"), bon});
        Sql::exec(db,
                  QStringLiteral("UPDATE Bonkopf SET BON_STORNO = ?, BON_TYP = ? WHERE BON_ID = ?"),
                  {QStringLiteral("1"), QStringLiteral("AVBelegabbruch"), bon});
        if (inTransaction && !tx.commit()) {
            refresh();
            return false;
        }
    }
    // The monitoring rows are stored first: a receipt that could not be discarded stays on the
    // screen and can be cancelled again, but no cancellation goes unrecorded.
    if (!ReceiptBooking(m_session).clearReceiptInProgress()) {
        refresh();
        return false;
    }
    for (const QString& code : std::as_const(vouchers)) {
        m_session.prompts->inform(kInfo,
                                  QStringLiteral("Der Gutschein %1 wird zurückgebucht.").arg(code));
        printVoucherCopy(code);
    }
    m_session.protocol->write(QStringLiteral("abbrechen Bon : ") + bon);
    refresh();
    resetCustomerValues();
    clearSelection();
    emit receiptCancelled();
    emit listRefreshEvent(QStringLiteral("startmenu"));
    handleListRefreshEvent(QStringLiteral("startmenu"));
    return true;
}
