#pragma once
#include "receipts/LineRecord.h"
#include "receipts/ReceiptHeadRecord.h"
#include "receipts/StoredReceiptStore.h"
#include "register/ReceiptHistoryModel.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

struct Session;

// The logic of the receipt history window: finds the stored receipts of this register by
// date range, by number, by a serial number or code in one of their lines, or by a scanned
// voucher barcode; shows the details and lines of one receipt and prints copies of it.
//
// Operators with the right UserSetting16 see the receipts of every operator of this register,
// all others only their own: in the list, in the details and for printing copies.
class ReceiptHistory {
public:
    // Prints a copy of the stored receipt with this number on one printer slot; the barcode
    // digits are the receipt's voucher code. ReceiptPrinter::ReprintReceipt unless replaced.
    using Reprinter =
        std::function<void(const QString& number, int slot, const QString& barcodeDigits)>;

    struct Details {
        QString number;
        QString date;         // "dd.mm.yyyy"
        QString time;         // "Zeit: hh:nn:ss"
        QString operatorText; // "Bediener: " + PersonalID
        QString total;        // "Summe: " + money
        QString customer;     // "Kunden-Nr.: " + KNUMMER, or ""
        QString cashmode;
        QString voucherCode;
    };

    explicit ReceiptHistory(Session& session);

    void setReprinter(Reprinter reprinter) { m_reprinter = std::move(reprinter); }

    // Window opening: hides list, details and error text and lists today's receipts.
    void open();

    // Receipts from..to (a null date leaves that end open), vouchers left out.
    void listByDateRange(const QDate& from, const QDate& to);
    // Receipts by number and/or by a serial number or code contained in one of their lines;
    // vouchers included. A receipt appears once per matching line.
    void listByNumberAndCode(const QString& number, const QString& code);

    // Enter in the hidden scan box: true when the text (more than 11 characters) was taken as
    // a scanned receipt barcode; then the receipt is listed and shown. A voucher code is
    // matched whole against the receipts of this register; when several carry it (the number
    // field wrapped after 99999) all are listed with their dates for the operator to choose.
    bool scan(const QString& text);
    // What a scan or an over-long entry in the number box puts into the number box.
    QString numberFromScan(const QString& text) const;
    static bool isScan(const QString& text) { return text.size() > 11; }

    // "suchen..." of the number area (or Enter): false when both boxes are blank (then both
    // boxes are marked and the error text shows).
    bool search(const QString& number, const QString& code);
    // "suchen..." of the date area, boxes as "dd.mm.yyyy" or blank: false when the range is
    // inverted (both boxes marked, the list unchanged).
    bool searchDates(const QString& from, const QString& to);
    // A date picked in the calendar for "von" (from = true) or "bis".
    void pickDate(bool from, const QDate& date);

    // Details of a receipt (by number, or by the key of a list row). A number that matches no
    // receipt the operator may see leaves the details as they were.
    void showDetails(const QString& key, bool byNumber);
    void showRow(int row);

    // "Bon drucken": prints a copy on every routed slot and writes the protocol entry. Returns
    // the number of copies sent.
    int reprint();
    // "Vorschau": the document a copy of the shown receipt sends to the first slot routed for
    // register receipts (slot 1 when none is), so the window can show it as printed; empty
    // when no receipt is shown. *slot receives that slot.
    QByteArray previewDocument(int* slot = nullptr);

    // Clicking into or changing a search box.
    void clearBoxMarks() { m_boxesMarked = false; }
    void clearDateMarks() { m_datesMarked = false; }

    // The operator may see every operator's receipts (UserSetting16 = 1).
    bool canSeeAllOperators() const;
    StoredReceiptStore storedReceipts() const;
    // The operator whose receipts the list shows; nullopt for every operator's.
    std::optional<QString> listedOperator() const;

    // State shown by the window.
    ReceiptHistoryModel& receipts() { return m_model; }
    const LineList& lines() const { return m_lines; }
    const Details& details() const { return m_details; }
    bool listVisible() const { return m_listVisible; }
    bool detailsVisible() const { return m_detailsVisible; }
    bool errorVisible() const { return m_errorVisible; }
    QString errorText() const { return m_errorText; }
    bool boxesMarked() const { return m_boxesMarked; }
    bool datesMarked() const { return m_datesMarked; }
    QString rememberedNumber() const { return m_rememberedNumber; }
    QDate pickedFrom() const { return m_pickedFrom; }
    QDate pickedTo() const { return m_pickedTo; }

    static const QString kEmptyBoxesText;
    static const QString kSeveralReceiptsText;

private:
    void showList(const QList<ReceiptHistoryModel::Row>& rows);
    QList<ReceiptHistoryModel::Row> findByNumberCodeOrVoucher(const QString& number,
                                                              const QString& code,
                                                              const QString& voucherCode) const;
    QDate today() const;

    Session& m_session;
    Reprinter m_reprinter;
    ReceiptHistoryModel m_model;
    LineList m_lines;
    Details m_details;
    bool m_listVisible = false;
    bool m_detailsVisible = false;
    bool m_errorVisible = false;
    QString m_errorText;
    bool m_boxesMarked = false;
    bool m_datesMarked = false;
    QString m_rememberedNumber;
    QDate m_pickedFrom;
    QDate m_pickedTo;
};
