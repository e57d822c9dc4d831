#pragma once
#include "receipts/TakingsOverview.h"

#include <QWidget>

class QLabel;
class ReportListWidget;
class QToolButton;
struct Session;

// The takings overview "of_frmStart", the office's first child: today's date, the figures of
// the open period (left list "lvStat1") and the empties stock per deposit kind (right list
// "lvStat2"), each printable on the receipt printer by its print icon. Computed once when the
// window opens.
class TakingsOverviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit TakingsOverviewWindow(Session& session, QWidget* parent = nullptr);

    const TakingsOverview& overview() const { return m_overview; }
    // The print icons' actions.
    void printFigures();
    void printStock();
    // The database reported errors while the figures were read: asks whether to open the
    // database settings and opens them (as a window of its own over the office).
    void offerDatabaseSettings();

signals:
    // The database settings were saved: the program must end and start again.
    void restartRequired();

private:
    QToolButton* printIcon(const char* name, const QString& accessibleName);

    Session& m_session;
    TakingsOverview m_overview;
    QLabel* m_date = nullptr;
    ReportListWidget* m_figures = nullptr;
    ReportListWidget* m_stock = nullptr;
};
