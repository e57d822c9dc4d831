/*
 * Shows one operator's report in a frame above the register and prints it on request.
 * showXReport() reads the figures once and fills the list; print() takes its rows from that list,
 * so the paper matches the screen even if receipts were added meanwhile. print() and cancel() both
 * hide the panel and emit hidden().
 */
#include "register/windows/XReportPanel.h"

#include "foundation/Database.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/ReportPrinter.h"
#include "printing/windows/ReportListWidget.h"
#include "receipts/OperatorStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

XReportPanel::XReportPanel(Session& session, QWidget* parent) : QFrame(parent), m_session(session) {
    setObjectName(QStringLiteral("picXab"));
    setAccessibleName(QStringLiteral("X-Abschlag"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("X-Abschlag"), this);
    title->setObjectName(QStringLiteral("lblXab"));
    title->setAccessibleName(title->text());
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    layout->addWidget(title);

    m_list = new ReportListWidget(
        {{QString(), 2700, Qt::AlignLeft}, {QString(), 1700, Qt::AlignRight}}, false, this);
    m_list->setObjectName(QStringLiteral("lvStat1"));
    m_list->setAccessibleName(QStringLiteral("X-Abschlag"));
    // Read at arm's length on the touch screen: larger type than the desktop default.
    QFont listFont = m_list->font();
    listFont.setPointSize(listFont.pointSize() + 3);
    m_list->setFont(listFont);
    m_list->setMinimumHeight(320);
    // The panel is not modal: while it shows, typed and scanned input still goes to the
    // register's code box, so neither the list nor the buttons take the focus.
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("drucken"), this);
    m_print->setObjectName(QStringLiteral("cmdDrucken"));
    m_cancel = new QPushButton(QStringLiteral("abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    // The enlarged font is worked out once before the loop, so both buttons get the same size and
    // the increase is not added twice.
    QFont buttonFont = m_print->font();
    buttonFont.setBold(true);
    buttonFont.setPointSize(buttonFont.pointSize() + 3);
    for (QPushButton* b : {m_print, m_cancel}) {
        b->setAccessibleName(b->text());
        b->setFont(buttonFont);
        b->setMinimumHeight(56);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &XReportPanel::print);
    connect(m_cancel, &QPushButton::clicked, this, &XReportPanel::cancel);
    // A child widget would otherwise appear together with its parent; the panel has to wait for
    // showXReport().
    hide();
}

void XReportPanel::showXReport(const QString& operatorId) {
    m_operatorId = operatorId;
    // Nothing in this class resets the flag, so it tells that a report has been loaded, not that
    // the panel is visible now.
    m_showsXReport = true;
    m_report = XReport::forOperator(m_session, operatorId);
    // Without a settings store the rows are built with an empty currency text.
    const QString currency = m_session.settings
                                 ? m_session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                                                       QStringLiteral("smCurrency"))
                                 : QString();
    m_list->setRows(m_report.rows(currency));
    // The order matters: adjustSize() takes up the new minimum width, and the centring needs the
    // final size. In a parent 1024 wide, a panel 424 wide lands at x = (1024 - 424) / 2 = 300.
    m_list->setMinimumWidth(m_list->columnWidth(0) + m_list->columnWidth(1) + 24);
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
}

ReportRows XReportPanel::rows() const {
    return m_list->rows();
}

// Gives an empty name when the main database is not open; the printed title then reads "X-Abschlag
// (Bediener: )".
QString XReportPanel::operatorName(const QString& operatorId) const {
    if (!m_session.database || !m_session.database->isMainOpen())
        return QString();
    return OperatorStore(m_session.database->main()).userName(operatorId);
}

void XReportPanel::print() {
    // Before the first showXReport() there is nothing to print, so the call only hides the panel
    // and emits hidden().
    if (m_showsXReport) {
        // Qt stacks override cursors, so this call needs its matching restore below; a return
        // added between them would leave the wait cursor on across the application.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ReportPrinter(m_session).PrintStatisticsReport(QStringLiteral("X-Abschlag (Bediener: ") +
                                                           operatorName(m_operatorId) +
                                                           QStringLiteral(")"),
                                                       rows(), QStringLiteral("BonPrinter"), 0);
        QApplication::restoreOverrideCursor();
    }
    hide();
    emit hidden();
}

// hidden() goes out before cancelled(), so directly connected slots see them in that order.
// print() emits only the first.
void XReportPanel::cancel() {
    hide();
    emit hidden();
    emit cancelled();
}
