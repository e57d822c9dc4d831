#pragma once
#include "receipts/XReport.h"

#include <QFrame>

class QPushButton;
class ReportListWidget;
struct Session;

// The X report panel "picXab" over the register: the signed-on operator's takings of the open
// period ("X-Abschlag"). "drucken" prints it on the receipt printer and hides the panel;
// "abbrechen" hides it. Filled once per showXReport(); no refresh while shown.
class XReportPanel : public QFrame {
    Q_OBJECT
public:
    explicit XReportPanel(Session& session, QWidget* parent = nullptr);

    // Fills the panel for the operator, centres it over its parent and shows it in front.
    void showXReport(const QString& operatorId);
    bool showsXReport() const { return m_showsXReport; }
    const XReport& report() const { return m_report; }
    ReportRows rows() const;

    void print();  // "drucken"
    void cancel(); // "abbrechen"

signals:
    // The panel was hidden by "abbrechen": the register puts the focus into its code box.
    void cancelled();
    void hidden();

private:
    QString operatorName(const QString& operatorId) const;

    Session& m_session;
    XReport m_report;
    QString m_operatorId;
    bool m_showsXReport = false;
    ReportListWidget* m_list = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
};
