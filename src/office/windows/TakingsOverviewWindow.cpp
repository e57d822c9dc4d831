/*
 * Builds the page that shows the figures of the open period beside the empties stock and prints
 * either list on request. The constructor computes one TakingsOverview and fills both lists from
 * it, so they describe the same reading. The print methods take their rows back from the list
 * widgets instead of computing them again. If the reading met a database error, an offer to open
 * the database settings is queued for the event loop, and a restart request from that settings
 * window is passed on as this window's own signal.
 */
#include "office/windows/TakingsOverviewWindow.h"

#include "foundation/Clock.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "office/windows/HandCursor.h"
#include "printing/ReportPrinter.h"
#include "printing/windows/ReportListWidget.h"
#include "signon/windows/DatabaseSettingsWindow.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TakingsOverviewWindow::TakingsOverviewWindow(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("of_frmStart"));
    setWindowTitle(QStringLiteral("Kassensturz"));
    setAccessibleName(QStringLiteral("Kassensturz"));
    // Without this a child widget paints no background of its own and its parent shows through.
    setAutoFillBackground(true);

    // The session may come without settings; the figures are then built with an empty currency
    // text.
    const QString currency = session.settings
                                 ? session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                                                     QStringLiteral("smCurrency"))
                                 : QString();
    // Has to come before the lists are filled and before databaseFailed() is asked, since both
    // read this one result.
    m_overview = TakingsOverview::forNow(session);

    // Sizes are given in twips, 1440 to the inch, so the left margin of 1080 is nominally three
    // quarters of an inch.
    const Twips twips = Twips::of(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(twips.toPixels(1080), twips.toPixels(120), twips.toPixels(480),
                              twips.toPixels(480));
    auto* top = new QHBoxLayout;
    auto* today = new QLabel(QStringLiteral("Heute ist der"), this);
    today->setObjectName(QStringLiteral("lblHeute"));
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("lblDateTime"));
    // The session's clock takes precedence over the system time, so the date shown follows the
    // program's own clock where there is one.
    const QDateTime now = session.clock ? session.clock->now() : QDateTime::currentDateTime();
    m_date->setText(TakingsOverview::dateLabel(now));
    QFont bold = m_date->font();
    bold.setBold(true);
    m_date->setFont(bold);
    // The date label's accessible name is the date it shows.
    m_date->setAccessibleDescription(QStringLiteral("Datum"));
    top->addWidget(today);
    top->addWidget(m_date);
    top->addStretch();
    // The row was created without a parent; adding it here hands its ownership to the outer
    // layout.
    outer->addLayout(top);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pbUmsatz"));
    panel->setAccessibleName(QStringLiteral("Umsatz"));
    auto* grid = new QHBoxLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    // Left: the figures of the open period.
    auto* left = new QGroupBox(QStringLiteral("Gesamt - Abrechnung"), panel);
    left->setObjectName(QStringLiteral("frmGesamt"));
    auto* leftLayout = new QVBoxLayout(left);
    // printIcon() creates the button as a child of this window; adding it to the layout moves it
    // into the group box, which then owns it.
    leftLayout->addWidget(
        printIcon("ImageUserStatPrint11", QStringLiteral("Gesamt - Abrechnung drucken")), 0,
        Qt::AlignRight);
    m_figures = new ReportListWidget(
        {{QString(), 2400, Qt::AlignLeft}, {QString(), 1400, Qt::AlignRight}}, false, left);
    m_figures->setObjectName(QStringLiteral("lvStat1"));
    m_figures->setAccessibleName(QStringLiteral("Gesamt - Abrechnung"));
    m_figures->setRows(m_overview.figureRows(currency));
    leftLayout->addWidget(m_figures);
    // The second argument is a stretch factor, not a fixed width: the two boxes share the panel's
    // width roughly as 4200 to 4610, the sums of their column widths plus 400 each.
    grid->addWidget(left, twips.toPixels(2400 + 1400 + 400));

    // Right: the empties stock.
    auto* right = new QGroupBox(QStringLiteral("Leergut - Abrechnung"), panel);
    right->setObjectName(QStringLiteral("frmLeergut"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(
        printIcon("ImageUserStatPrint21", QStringLiteral("Leergut - Abrechnung drucken")), 0,
        Qt::AlignRight);
    // Column 0 holds the deposit kind's key and is not shown.
    m_stock = new ReportListWidget({{QString(), 0, Qt::AlignLeft},
                                    {QStringLiteral("Name"), 2660, Qt::AlignLeft},
                                    {QStringLiteral("Preis"), 700, Qt::AlignRight},
                                    {QStringLiteral("Bestand"), 850, Qt::AlignCenter}},
                                   true, right);
    m_stock->setObjectName(QStringLiteral("lvStat2"));
    m_stock->setAccessibleName(QStringLiteral("Leergut - Abrechnung"));
    m_stock->setRows(m_overview.stockReportRows());
    rightLayout->addWidget(m_stock);
    grid->addWidget(right, twips.toPixels(2660 + 700 + 850 + 400));
    outer->addWidget(panel, 1);
    // The zero timer lets the constructor return before a question waits for its answer. With this
    // window as context, the call is dropped if the window is destroyed first.
    if (m_overview.databaseFailed())
        QTimer::singleShot(0, this, &TakingsOverviewWindow::offerDatabaseSettings);
}

// Does nothing further without a prompt service or without consent, so the settings window is
// never opened unasked.
void TakingsOverviewWindow::offerDatabaseSettings() {
    if (!m_session.prompts ||
        !m_session.prompts->confirm(
            QStringLiteral("Kassensturz"),
            QStringLiteral("Die Datenbank meldet einen Fehler; die Zahlen sind unvollständig.\n\n"
                           "Wollen Sie die Datenbank-Einstellungen öffnen?"),
            {QStringLiteral("ja"), QStringLiteral("nein")}, PromptService::Icon::Error))
        return;
    // The parent is the top-level window, so closing this page alone does not take the settings
    // window with it; WA_DeleteOnClose frees it once it is closed.
    auto* settings = new DatabaseSettingsWindow(m_session, QString(), window());
    settings->setAttribute(Qt::WA_DeleteOnClose);
    // Signal connected to signal: whoever listens to this page learns of the restart without
    // knowing the settings window.
    connect(settings, &DatabaseSettingsWindow::restartRequired, this,
            &TakingsOverviewWindow::restartRequired);
    settings->show();
}

QToolButton* TakingsOverviewWindow::printIcon(const char* name, const QString& accessibleName) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    b->setText(QStringLiteral("drucken"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(HandCursor(m_session));
    // The object name also selects the action: exactly "ImageUserStatPrint11" prints the figures,
    // whereas another name, such as "ImageUserStatPrint21", prints the stock. Renaming the left
    // icon here or at its call would silently switch its report.
    if (qstrcmp(name, "ImageUserStatPrint11") == 0)
        connect(b, &QToolButton::clicked, this, &TakingsOverviewWindow::printFigures);
    else
        connect(b, &QToolButton::clicked, this, &TakingsOverviewWindow::printStock);
    return b;
}

void TakingsOverviewWindow::printFigures() {
    // Override cursors form a stack, so this call needs its matching restore after printing, or
    // the wait cursor stays for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportPrinter(m_session).PrintStatisticsReport(QStringLiteral("X-Abschlag"), m_figures->rows(),
                                                   QStringLiteral("BonPrinter"), 0);
    QApplication::restoreOverrideCursor();
}

void TakingsOverviewWindow::printStock() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Unlike the figures, the stock goes through the column report, which also takes a layout
    // string with one entry per "|".
    ReportPrinter(m_session).PrintColumnReport(QStringLiteral("Leergut-Abrechnung"),
                                               m_stock->rows(), QStringLiteral("BonPrinter"), 0,
                                               QStringLiteral("25l|8r|8r"));
    QApplication::restoreOverrideCursor();
}
