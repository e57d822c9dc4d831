#pragma once
#include "receipts/EmptiesReturns.h"
#include "receipts/Supplier.h"

#include <QWidget>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
struct Session;

// "Leergutabgabe" (of_frmLeergut): the empties stock, the pending return shared by every
// workplace, the supplier chooser, "Auftrag drucken" (book the return and print its delivery
// note), and the history of returns with their details and reprint. The work is done by
// EmptiesReturns; the window only shows and forwards.
class EmptiesReturnWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    // How a delivery note reaches paper: title, supplier (0 = none), return number and rows.
    using NotePrinter = std::function<void(const QString&, qint64, qint64, const ReportRows&)>;

    EmptiesReturnWindow(Session& session, StatusTexts status, QWidget* parent = nullptr);

    // Tests hand in their own way of printing the note; without one it goes to the current
    // page printer (PrintEmptiesDeliveryNote).
    void setNotePrinter(NotePrinter printer) { m_notePrinter = std::move(printer); }

    // The light red of a quantity that cannot be taken (8421631).
    static QColor invalidColour();

    // The actions of the window's controls.
    void chooseStock(int row);
    void takeOver();
    void choosePending(int row);
    void removePending();
    void showSupplierChooser();
    void chooseSupplier(int row);
    void bookAndPrint();
    void toggleHistory();
    void chooseReturn(int row);
    void reprint();

    qint64 supplierId() const { return m_supplierId; }

private:
    QWidget* buildNewReturn();
    QWidget* buildHistory();
    void loadStock();
    void loadPending();
    void loadHistory();
    void showSupplier(const Supplier& s);
    void printNote(qint64 supplierId, qint64 number, const ReportRows& rows);
    QString currency() const;

    Session& m_session;
    EmptiesReturns m_returns;
    StatusTexts m_status;
    NotePrinter m_notePrinter;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_toggle = nullptr;
    QTreeWidget* m_stock = nullptr;
    QTreeWidget* m_pending = nullptr;
    QLineEdit* m_quantity = nullptr;
    QPushButton* m_take = nullptr;
    QPushButton* m_remove = nullptr;
    QFrame* m_chooser = nullptr;
    QTreeWidget* m_suppliers = nullptr;
    QList<QLabel*> m_supplierLabels;
    QTreeWidget* m_history = nullptr;
    QTreeWidget* m_details = nullptr;
    QPushButton* m_print = nullptr;
    qint64 m_kind = -1;      // the chosen stock row's kind; -1 = none
    qint64 m_pendingId = -1; // the chosen pending row
    qint64 m_supplierId = 0; // 0 = no supplier chosen
    EmptiesReturns::Head m_chosenReturn;
};
