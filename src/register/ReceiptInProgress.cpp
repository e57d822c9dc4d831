/*
 * Holds the receipt an operator is working on and applies each change to it. The receipt number
 * lives in the session, the lines live in the database, and the members here mirror what was last
 * loaded. A change first checks that completion is not running and that the receipt is not already
 * booked, then writes through a store made by store(), records a protocol entry and calls
 * refresh() to load the lines, total and selection again. open() has to run first, because it
 * loads the settings and puts the operator's receipt number into the session.
 */
#include "register/ReceiptInProgress.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/ReportPrinter.h"
#include "receipts/GiftVoucherStore.h"
#include "receipts/LineListLoader.h"
#include "receipts/ReceiptBooking.h"
#include "receipts/ReceiptInProgressStore.h"
#include "receipts/ReceiptOrders.h"
#include "receipts/TaxRateStore.h"
#include "register/DepositKinds.h"
#include "register/VoucherCode.h"

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInfo = QStringLiteral("Information");
const QString kNotChanged =
    QStringLiteral("Die Änderung wurde nicht gespeichert; der Bon bleibt, wie er war.");

bool isVoucher(const QString& plu) {
    return LineKinds::isGiftVoucher(LineKinds::kindOf(plu));
}

} // namespace

// The session is held by reference and used by nearly every method, so it must outlive this
// object.
ReceiptInProgress::ReceiptInProgress(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_model(this) {}

qint64 ReceiptInProgress::receiptNumber() const {
    return m_session.receiptInProgress;
}

QString ReceiptInProgress::totalText() const {
    return Money::formatCents(m_totalCents);
}

// Runs from open(), so a setting changed later takes effect here at the next open(). The stock
// threshold falls back to 0 when it is not configured.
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

    // The number has to be in the session before clearBookedReceipt() runs, because that check,
    // like store(), takes it from there through receiptNumber().
    m_session.receiptInProgress = ReceiptInProgressStore::openReceiptOf(db, m_session.operatorId);
    clearBookedReceipt();
    // Tested after the clearing step, since that step can change which receipt is current. Without
    // an open receipt, or without stored values, the customer fields keep the zeros set above.
    if (m_session.receiptInProgress != 0) {
        if (const auto values = store().customerValues()) {
            m_customerNumber = values->number;
            m_customerDiscount = values->discount;
            m_subtotalDiscount = values->subtotalDiscount;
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
    // When clearing fails the operator is not told here. The booked receipt stays current, and
    // refuseBookedReceipt() blocks changes to it until it has been cleared.
    if (!ReceiptBooking(m_session).clearReceiptInProgress())
        return;
    m_session.prompts->inform(kInfo,
                              QStringLiteral("Der Bon %1 wurde bereits gebucht; seine Positionen "
                                             "wurden jetzt gelöscht.\nFalls er nicht gedruckt "
                                             "wurde, drucken Sie ihn über die Bon-Historie.")
                                  .arg(booked.receiptNumber),
                              PromptService::Icon::Warning);
}

// The record counts only while its receipt is the current one. Set for receipt 41, it is returned
// as long as the session holds 41; once the session moves to 42 the caller gets an empty record,
// without anyone having to clear the old one.
ReceiptInProgress::OwedVoucher ReceiptInProgress::owedVoucher() const {
    return m_owed.receipt == receiptNumber() ? m_owed : OwedVoucher();
}

void ReceiptInProgress::setOwedVoucher(const QString& number, bool commitUnknown) {
    m_owed = {number, commitUnknown, receiptNumber()};
}

// Without a connection monitor this is false even if the database is lost. Nobody else would tell
// the operator then, so the failure prompts of this class must still appear.
bool ReceiptInProgress::databaseAway() const {
    return m_session.connection && m_session.database->isLost();
}

// Asks the database each time instead of remembering a state, so it has to be called before a
// change is written. The entry display is emptied on refusal, so the typed quantity does not wait
// for the next key.
bool ReceiptInProgress::refuseBookedReceipt() {
    BookingResult booked;
    if (!ReceiptBooking::bookedReceipt(m_session.database->main(), receiptNumber(), &booked))
        return false;
    m_entry.clear();
    // A matching owed number means the booked receipt has not been printed yet, so the operator is
    // promised one print. Otherwise the message says that completing it will not print it a second
    // time.
    if (owedVoucher().number == booked.receiptNumber) {
        m_session.prompts->inform(
            kInfo,
            QStringLiteral("Der Bon %1 ist gebucht, aber noch nicht gedruckt.\n"
                           "Drücken Sie \"Bon drucken\": er wird einmal gedruckt und "
                           "abgeschlossen; danach können Sie neue Positionen erfassen.")
                .arg(booked.receiptNumber),
            PromptService::Icon::Warning);
        return true;
    }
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
    // Sent before the voucher is looked up, so listeners hear of the request whether or not a copy
    // comes out of the printer.
    emit voucherCopyRequested(code);
    const qint64 id = GiftVoucherStore(m_session.database->main()).idOf(code);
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
    // The loss counter is compared before and after loading because a connection that broke and
    // came back in between would no longer show as lost, yet the rows read could be incomplete.
    const quint64 losses = m_session.database->losses();
    const LineList rows = LineListLoader::load(m_session.database->main(), receiptNumber(),
                                               m_session.operatorId, options);
    // Read while the database went away: the lines on the screen are still the receipt's (they
    // are in the database and come back with it), so they stay.
    if (m_session.database->losses() != losses)
        return;
    m_model.setLines(rows);
    m_totalCents = LineListLoader::totalCents(rows);
    // Without the keep flag the last row that counts as a line of its own is selected. With an
    // article in row 0, its deposit row with a key ID in row 1 and a customer discount in row 2,
    // the selection lands on row 0. If no row qualifies, index stays -1 and nothing is selected.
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
    // Needed even when the index did not change, because m_selected is a copy of the record and
    // would otherwise keep the values from before the load. A kept index that now lies past the
    // end becomes no selection.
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
    // Other texts leave the flag alone, so a keep request made earlier with setKeepSelection()
    // still applies to this refresh.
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
    // Text and ignored-input flag are both taken before the entry is cleared further down. An
    // empty display still counts as input when characters were ignored, so a scan made up only of
    // such characters is reported too.
    const QString display = m_entry.text();
    const bool ignored = m_entry.hadIgnoredInput();
    if (display.isEmpty() && !ignored)
        return EntryVerdict::Nothing;
    // An "x" anywhere or a leading sign marks a quantity: "12x" and "+2" stay in the display for
    // the key that follows. If characters were ignored, the text no longer shows what was typed,
    // so even "12x" is cleared and reported.
    const bool keyed = display.contains(QLatin1Char('x'), Qt::CaseInsensitive) ||
                       display.startsWith(QLatin1Char('+')) || display.startsWith(QLatin1Char('-'));
    if (keyed && !ignored)
        return EntryVerdict::Kept;
    m_entry.clear();
    const QString prefix = VoucherCode::voucherPrefix(m_session.database->main());
    // The code is handed out only if the caller passed a pointer; the verdict is the same either
    // way. The display is already empty by now, so the code can't be taken for a quantity later.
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
    // The display is taken and cleared before any check, so a button without a kind or a refused
    // quantity also uses up what was typed.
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
    // The checks are repeated here because this method is public and can be called without
    // pressDepositButton(). An unknown kind or a quantity below 1 ends it before anything is
    // written.
    if (m_completing)
        return false;
    const QSqlDatabase db = m_session.database->main();
    DepositKind kind;
    if (quantity < 1 || !DepositKinds::find(db, kindId, &kind))
        return false;
    if (refuseBookedReceipt())
        return false;
    // Rounded once, so that the stored line, the protocol entry and the lineAdded signal all use
    // the same price. A kind at 0.25 with quantity 12 is announced as 3.00.
    const double price = Money::round2(kind.price);
    // Starting the receipt and adding its first line are one change: a receipt started for a
    // line that could not be written does not exist.
    const qint64 receipt = store().addEmptiesLine(
        {kind.id, kind.name, kind.tax, kind.taxId, price, quantity}, *m_session.clock);
    if (receipt == 0) {
        refresh();
        return false;
    }
    // The session takes the number only after the line is stored. With a result of 0 it keeps the
    // number it had, so a failed first line leaves no receipt behind in the session.
    m_session.receiptInProgress = receipt;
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
    // The old quantity is added back because the change replaces it. With 5 unreserved, 2 on the
    // line and 4 wanted, 5 + 2 - 4 leaves 3. A threshold of 3 already warns, since reaching it
    // counts. This is only a warning: the caller writes the new quantity regardless.
    const double unreserved =
        ReceiptInProgressStore::unreservedStock(m_session.database->main(), articleId, plu);
    const double remaining = unreserved + oldQuantity - newQuantity;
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
    // Set only after the checks that return early, because each path from here on ends in
    // refresh(), which uses the flag up. Set sooner, it would linger and keep the next added line
    // from being selected.
    m_keepSelection = true;
    const qint64 line = m_selected.line.id;
    ReceiptInProgressStore store = this->store();
    // The new quantity builds on the stored line, not on the copy on the screen, which may be out
    // of date. If the line is gone, the refresh brings the list up to date and nothing is written.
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
    const qint64 line = m_selected.line.id;
    ReceiptInProgressStore store = this->store();
    const std::optional<ReceiptInProgressStore::Line> stored = store.line(line);
    if (!stored) {
        refresh();
        return;
    }
    const double oldQuantity = stored->quantity;
    const qint64 companion = stored->companion;
    // A quantity of 3 becomes 2, while 1 stays as it is: this key does not remove lines. Written
    // as a negation, the test also stops a value that is not a number.
    if (!(oldQuantity > 1)) {
        refresh();
        return;
    }
    const double newQuantity = oldQuantity - 1;
    const QString bon = QString::number(receiptNumber());
    // The companion goes into the same call so that the line and its deposit keep the same
    // quantity. A companion of 0 means the line has none.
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

// Made anew for each operation, because the receipt number changes when a receipt is started,
// cleared or cancelled. A store kept in a member would have been built for an earlier receipt.
ReceiptInProgressStore ReceiptInProgress::store() const {
    return ReceiptInProgressStore(*m_session.database, receiptNumber(), m_session.operatorId);
}

ReceiptInProgressStore::Monitoring ReceiptInProgress::monitoringRow(int mode, const QString& name,
                                                                    double amount,
                                                                    double quantity) const {
    return {mode, name, amount, quantity, m_session.registerId, m_session.clock->now()};
}

void ReceiptInProgress::quantityNotChanged() {
    if (!databaseAway())
        m_session.prompts->inform(QStringLiteral("Menge"), kNotChanged,
                                  PromptService::Icon::Warning);
}

void ReceiptInProgress::tellNotChanged() {
    if (!databaseAway())
        m_session.prompts->inform(kInfo, kNotChanged, PromptService::Icon::Warning);
}

void ReceiptInProgress::deleteSelectedLine() {
    if (m_completing)
        return;
    // An empty selection still yields a kind, that of a default record, so the branches on the
    // kind also ask hasSelection(). Their order matters: attached rows and discounts are sorted
    // out before the database is asked whether the receipt is booked.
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
        // Anything but answer 1 leaves the voucher on the receipt, and so does a line without a
        // code, since the code is what the booking back goes by.
        if (answer != 1 || code.isEmpty())
            return;
        const double price = Money::fromCents(m_selected.line.unitPriceCents);
        if (!store().rebookGiftVoucher(
                code, m_selected.line.id, m_session.clock->now(),
                monitoringRow(kMonitorDeleteLine, m_selected.cell(LineRecord::Name), price, 1))) {
            tellNotChanged();
            refresh();
            return;
        }
        printVoucherCopy(code);
        clearSelection();
        refresh();
        // The refresh selects the last line by itself. Clearing again afterwards leaves nothing
        // selected, so pressing the delete key twice does not remove a second line.
        clearSelection();
        return;
    }
    if (isEmpty())
        return;
    if (!hasSelection() || m_selected.line.id == 0) {
        m_session.prompts->inform(kInfo, QStringLiteral("Artikel auswählen."));
        return;
    }
    const qint64 line = m_selected.line.id;
    const QString bon = QString::number(receiptNumber());
    // Name, price and quantity come from the selected copy and must be read before refresh()
    // replaces it. The monitoring amount is the line total: 3 at 2.50 is recorded as 7.50 with
    // quantity 3.
    const double quantity = m_selected.line.quantity;
    const double price = Money::fromCents(m_selected.line.unitPriceCents);
    qint64 companion = 0;
    bool deleted = false;
    ReceiptInProgressStore store = this->store();
    // If the line no longer exists in the database, deleted stays false: no protocol entry and no
    // message follow, and the refresh simply takes the row off the screen.
    if (const std::optional<ReceiptInProgressStore::Line> stored = store.line(line)) {
        companion = stored->companion;
        deleted = store.deleteLine(line, monitoringRow(kMonitorDeleteLine,
                                                       m_selected.cell(LineRecord::Name),
                                                       quantity * price, quantity));
        if (!deleted)
            tellNotChanged();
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
    // Kept now because the session's number can be a different one by the time the protocol entry
    // is written at the end.
    const qint64 old = receiptNumber();
    const QString bon = QString::number(old);
    QStringList vouchers;
    QList<ReceiptInProgressStore::VoucherLine> voucherLines;
    QList<ReceiptInProgressStore::Monitoring> rows;
    for (const LineRecord& r : lines()) {
        const QString plu = r.plu();
        if (isVoucher(plu)) {
            const QString code = r.cell(LineRecord::Ean).trimmed();
            // A code is booked back and printed once, even if it stands on several rows. Each of
            // those rows still gets its own monitoring row.
            if (!code.isEmpty() && !vouchers.contains(code)) {
                voucherLines.append({code, r.line.id});
                vouchers << code;
            }
            // A voucher row whose total can't be worked out is recorded with 0, so the
            // cancellation still shows it.
            const double amount = Money::fromCents(r.line.checkedTotalCents().value_or(0));
            rows.append(monitoringRow(kMonitorCancelReceipt, r.cell(LineRecord::Name), amount, 1));
            continue;
        }
        if (LineKinds::kindOf(plu) == LineKind::Options)
            continue;
        // Rows without a price or with unusable amounts are left out. The others are recorded with
        // the unit price and the quantity side by side, so 3 at 2.50 gives amount 2.50 and
        // quantity 3.
        if (r.line.priced && r.line.amountsValid)
            rows.append(monitoringRow(kMonitorCancelReceipt, r.cell(LineRecord::Name),
                                      Money::fromCents(r.line.unitPriceCents), r.line.quantity));
    }
    if (!store().cancel(voucherLines, rows, m_session.clock->now())) {
        tellNotChanged();
        refresh();
        return false;
    }
    // The monitoring rows are stored first: a receipt that could not be discarded stays on the
    // screen and can be cancelled again, but no cancellation goes unrecorded.
    if (!ReceiptBooking(m_session).clearReceiptInProgress()) {
        refresh();
        return false;
    }
    // Runs only once the receipt has been cleared, so no copy is printed for a cancellation that
    // stopped halfway. std::as_const keeps the loop from detaching the Qt list.
    for (const QString& code : std::as_const(vouchers)) {
        m_session.prompts->inform(kInfo,
                                  QStringLiteral("Der Gutschein %1 wird zurückgebucht.").arg(code));
        printVoucherCopy(code);
    }
    m_session.protocol->write(QStringLiteral("abbrechen Bon : ") + bon);
    refresh();
    resetCustomerValues();
    // Has to come before the "startmenu" event below: that event keeps the current selection
    // through its refresh, so the new receipt starts with nothing selected.
    clearSelection();
    emit receiptCancelled();
    // The signal informs other listeners; the direct call after it makes this object handle the
    // same event without being connected to its own signal.
    emit listRefreshEvent(QStringLiteral("startmenu"));
    handleListRefreshEvent(QStringLiteral("startmenu"));
    return true;
}
