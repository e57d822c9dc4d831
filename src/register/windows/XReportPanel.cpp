#include "XReportPanel.h"

#include "Database.h"
#include "ReportPrinter.h"
#include "Session.h"
#include "SettingsStore.h"
#include "Sql.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int px(int twips) {
    return twips / 15;
}
} // namespace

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

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvStat1"));
    m_list->setAccessibleName(QStringLiteral("X-Abschlag"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setColumnWidth(0, px(2700));
    m_list->setColumnWidth(1, px(1700));
    // Read at arm's length on the touch screen: larger type than the desktop default.
    QFont listFont = m_list->font();
    listFont.setPointSize(listFont.pointSize() + 3);
    m_list->setFont(listFont);
    m_list->setMinimumHeight(320);
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("drucken"), this);
    m_print->setObjectName(QStringLiteral("cmdDrucken"));
    m_cancel = new QPushButton(QStringLiteral("abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    QFont buttonFont = m_print->font();
    buttonFont.setBold(true);
    buttonFont.setPointSize(buttonFont.pointSize() + 3);
    for (QPushButton* b : {m_print, m_cancel}) {
        b->setAccessibleName(b->text());
        b->setFont(buttonFont);
        b->setMinimumHeight(56);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &XReportPanel::print);
    connect(m_cancel, &QPushButton::clicked, this, &XReportPanel::cancel);
    hide();
}

void XReportPanel::showXReport(const QString& operatorId) {
    m_operatorId = operatorId;
    m_showsXReport = true;
    m_report = XReport::forOperator(m_session, operatorId);
    const QString currency = m_session.settings
                                 ? m_session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                                                       QStringLiteral("smCurrency"))
                                 : QString();
    m_list->clear();
    for (const ReportRow& row : m_report.rows(currency)) {
        auto* item = new QTreeWidgetItem(m_list, QStringList{row.text, row.cell(1)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The designed widths, wider where the larger type needs it: no label is ever cut.
    m_list->resizeColumnToContents(0);
    m_list->setColumnWidth(0, std::max(px(2700), m_list->columnWidth(0) + 12));
    m_list->resizeColumnToContents(1);
    m_list->setColumnWidth(1, std::max(px(1700), m_list->columnWidth(1) + 12));
    m_list->setMinimumWidth(m_list->columnWidth(0) + m_list->columnWidth(1) + 24);
    adjustSize();
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    m_print->setFocus();
}

ReportRows XReportPanel::rows() const {
    ReportRows rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        rows.append(ReportRow{item->text(0), {item->text(1)}});
    }
    return rows;
}

QString XReportPanel::operatorName(const QString& operatorId) const {
    if (!m_session.database || !m_session.database->isMainOpen())
        return QString();
    bool ok = false;
    const qint64 id = operatorId.toLongLong(&ok);
    if (!ok)
        return QString();
    return Sql::scalar(m_session.database->main(),
                       QStringLiteral("SELECT UserName FROM TBL_PERSONAL WHERE PersonalID = ?"),
                       {id})
        .toString();
}

void XReportPanel::print() {
    if (m_showsXReport) {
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

void XReportPanel::cancel() {
    hide();
    emit hidden();
    emit cancelled();
}
