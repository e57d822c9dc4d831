#pragma once
#include "receipts/LineRecord.h"
#include "receipts/ReceiptInProgressStore.h"
#include "register/KeypadEntry.h"
#include "register/LineListModel.h"

#include <QObject>
#include <QString>

struct Session;

// The operator's receipt in progress on the register: its TBL_TEMP lines, the line list and
// total, the selected line, the entry display, and every change an operator makes (deposit
// lines, quantity keys, deleting a line, cancelling the receipt). The register window is a
// shell over this class.
//
// Every change writes its protocol entry; deletions and cancellations also write monitoring
// rows (TBL_MONITORING). Lines are read and changed only together with the receipt number and
// the operator, so several registers can share one database.
class ReceiptInProgress : public QObject {
    Q_OBJECT
public:
    // Monitoring modes of TBL_MONITORING written here.
    static constexpr int kMonitorDeleteLine = 2;
    static constexpr int kMonitorCancelReceipt = 3;

    explicit ReceiptInProgress(Session& session, QObject* parent = nullptr);

    // Register start: reads the settings, takes the operator's open receipt (0 when none),
    // its customer values and the VAT rates, and fills the list.
    void open();

    Session& session() const { return m_session; }
    qint64 receiptNumber() const;
    const LineList& lines() const { return m_model.lines(); }
    LineListModel* model() { return &m_model; }
    qint64 totalCents() const { return m_totalCents; }
    QString totalText() const; // "#,##0.00;"
    bool isEmpty() const { return lines().isEmpty(); }

    // Selection: the row index (-1 = none) and the state loaded from that row.
    int selectedRow() const { return m_selectedRow; }
    bool hasSelection() const { return m_selectedRow >= 0; }
    const LineRecord& selectedLine() const { return m_selected; }
    // A row tapped in the list.
    void selectRow(int row);
    void clearSelection();
    // The next refresh leaves the selection where it is instead of moving it to the last line.
    void setKeepSelection(bool keep) { m_keepSelection = keep; }
    bool keepSelection() const { return m_keepSelection; }

    KeypadEntry& entry() { return m_entry; }
    const KeypadEntry& entry() const { return m_entry; }

    // Reads the lines again, sums the total and selects a line.
    void refresh();
    // Named refresh events: "startmenu" (after a cancellation or a completed receipt) keeps
    // the selection and refreshes; the last-receipt event refreshes.
    void handleListRefreshEvent(const QString& text);
    void handleLastReceiptEvent();

    // A deposit button with the kind's ID (0 = a button without a kind): the quantity comes
    // from the entry display. False when nothing was added.
    bool pressDepositButton(qint64 kindId);
    // Adds a deposit-return line ("LG") of the kind with the quantity; creates the receipt in
    // progress first when there is none. False when nothing was added.
    bool addDepositLine(qint64 kindId, int quantity);
    // Enter in the code field (a scanner ends every code with it). A keyed quantity ("12x",
    // "+2") stays for its key; a voucher code of this shop is handed on for the receipt
    // history; anything else is no quantity: the display is cleared and the operator told.
    enum class EntryVerdict { Nothing, Kept, NotAQuantity, OwnVoucher };
    EntryVerdict enterPressed(QString* voucherCode = nullptr);
    // Plus key (quantity from the entry display) and minus key (one less, never below 1).
    void raiseQuantity();
    void lowerQuantity();
    // "Art. löschen": deletes the selected line with its companion and discount lines.
    void deleteSelectedLine();
    // "abbrechen": after confirmation writes a monitoring row per line and replaces the
    // receipt by a new empty one. False when nothing was cancelled.
    bool cancelReceipt();
    // Appends a new order row for this operator and makes it the current receipt.
    qint64 startReceipt(int orderNumber = 0);

    // While " Bon drucken" completes the receipt, every change is refused: keys, taps and scans
    // that arrive then (a printer job lets queued events run) never touch the half-finished
    // receipt. Set by ReceiptCompletion.
    bool isCompleting() const { return m_completing; }
    void setCompleting(bool completing) { m_completing = completing; }

    // A voucher this receipt in progress still owes. Its booking under `number` went through
    // but the receipt could not be printed (the database was lost before it was loaded back),
    // or, with commitUnknown, the database's answer to the booking's commit was lost. The next
    // " Bon drucken" settles it: prints it once when it is stored, books it when it is not.
    // Belongs to the receipt in progress it was set for; gone with it.
    struct OwedVoucher {
        QString number;
        bool commitUnknown = false;
        qint64 receipt = 0;
    };
    OwedVoucher owedVoucher() const;
    void setOwedVoucher(const QString& number, bool commitUnknown);
    void clearOwedVoucher() { m_owed = OwedVoucher(); }

    // Customer values of the receipt (0 for deposit receipts), read at start.
    qint64 customerNumber() const { return m_customerNumber; }
    double customerDiscount() const { return m_customerDiscount; }
    double subtotalDiscount() const { return m_subtotalDiscount; }
    void resetCustomerValues();
    // The first five VAT rates by UST_SCHLUESSEL, as texts.
    const QStringList& vatRates() const { return m_vatRates; }

signals:
    // After every refresh: lines, total and selection may have changed (customer window).
    void refreshed();
    // A new deposit line for the pole display: its name and amount.
    void lineAdded(const QString& name, double amount);
    // The receipt was cancelled and a new empty one started.
    void receiptCancelled();
    // A refresh event was raised ("startmenu").
    void listRefreshEvent(const QString& text);
    // A gift voucher was booked back; its copy is printed.
    void voucherCopyRequested(const QString& code);

private:
    void readSettings();
    // At start: a receipt in progress that was already booked is cleared (the operator is
    // told its number), so its lines are never booked or printed again.
    void clearBookedReceipt();
    // True (and the operator is told) when the receipt in progress has already been booked
    // and not yet cleared (clearing failed): its lines are those of the stored receipt and
    // stay as they are until " Bon drucken" clears them.
    bool refuseBookedReceipt();
    void loadSelection(int row);
    ReceiptInProgressStore store() const;
    ReceiptInProgressStore::Monitoring monitoringRow(int mode, const QString& name, double amount,
                                                     double quantity) const;
    // Tells the operator that a change of the receipt failed and nothing was changed; when the
    // database could not be reached the connection monitor tells instead.
    void quantityNotChanged();
    void tellNotChanged();
    bool databaseAway() const;
    // The copy of a gift voucher booked back, on the receipt printer.
    void printVoucherCopy(const QString& code);
    bool quantityKeysRefuse(const QString& plu) const;
    void warnStockIfCritical(const QString& plu, double oldQuantity, double newQuantity);

    Session& m_session;
    LineListModel m_model;
    KeypadEntry m_entry;
    qint64 m_totalCents = 0;
    int m_selectedRow = -1;
    LineRecord m_selected;
    bool m_keepSelection = false;
    bool m_completing = false;
    bool m_optionView = false;
    bool m_stockMessage = false;
    int m_stockThreshold = 0;
    qint64 m_customerNumber = 0;
    double m_customerDiscount = 0;
    double m_subtotalDiscount = 0;
    QStringList m_vatRates;
    OwedVoucher m_owed;
};
