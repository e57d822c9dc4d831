#pragma once
#include "office/CashJournal.h"

#include <QStyle>
#include <QWidget>
#include <functional>

class DatePeriodPicker;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
struct Session;

// The cash journal "of_frmKassenjournal": the receipt lines of a period (list "LvKJ") with
// their totals, a period chosen on the calendar panel, an operator filter ("cmbPersonal"),
// sorting by column heading, the list printout on the page printer, the export file and a
// copy of a line's receipt ("Bon drucken"). The work is done by CashJournal.
class CashJournalWindow : public QWidget {
    Q_OBJECT
public:
    using StatusTexts = std::function<void(const QString&, const QString&)>;
    CashJournalWindow(Session& session, StatusTexts status, QWidget* parent = nullptr);

    CashJournal& journal() { return m_journal; }
    QTableView* list() const { return m_list; }

public slots:
    // The magnifier icon.
    void search();
    // The print icon: the list on the page printer.
    void printList();
    // The export icon: the list as a file.
    void exportList();
    // "Bon drucken": the chosen line's receipt on the receipt printers.
    void printReceipt();
    // The calendar panel.
    void openPeriodPanel();
    void takePeriod();
    void closePeriodPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUp(const std::function<void()>& work);
    QToolButton* icon(const char* name, const QString& caption, QStyle::StandardPixmap pixmap);
    QFrame* buildPeriodPanel();
    void sortBy(int column);
    void chooseLine(int row);
    void showLoaded();
    // Disables the office with the hourglass while work runs.
    void busy(bool on);

    Session& m_session;
    StatusTexts m_status;
    CashJournal m_journal;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QComboBox* m_operators = nullptr;
    QTableView* m_list = nullptr;
    QLabel* m_gross = nullptr;
    QLabel* m_tax = nullptr;
    QLabel* m_net = nullptr;
    QPushButton* m_printReceipt = nullptr;
    QPushButton* m_a4 = nullptr;
    QFrame* m_panel = nullptr;
    DatePeriodPicker* m_dates = nullptr;
    QComboBox* m_timeFrom = nullptr;
    QLineEdit* m_timeTo = nullptr;
};
