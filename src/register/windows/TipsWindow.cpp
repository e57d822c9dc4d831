/*
 * Builds a small window that lists three operator codes from the FirstStartData constants. The
 * constructor does all the work: it creates the labels and the button, then stacks them in one
 * layout. No pointers are kept, because the window is the parent of its widgets and deletes them
 * with itself.
 */
#include "TipsWindow.h"

#include "FirstStartData.h"
#include "SignOn.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TipsWindow::TipsWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmTipps"));
    setWindowTitle(QStringLiteral("Info"));
    setAccessibleName(QStringLiteral("Info"));
    setAccessibleDescription(SignOn::tipsText());
    // Showing the window leaves the active window as it is, so typing goes on where it was. The
    // close button's NoFocus policy fits this: a click on it takes no focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    // The # selector matches the object name set above, so the two must change together. The
    // QLabel rule reaches the labels below; a label's own style sheet overrides it, so the heading
    // gets 15pt instead of 13pt.
    setStyleSheet(QStringLiteral("#frmTipps { background: #fff8d6; border: 2px solid #8a6d00; }"
                                 "QLabel { font-size: 13pt; color: #1b2a41; }"));

    auto* heading = new QLabel(QStringLiteral("Info: erste Anmeldung"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold;"));
    auto* intro =
        new QLabel(QStringLiteral("Die Kasse ist mit diesen Bedienern eingerichtet:"), this);
    auto* codes = new QGridLayout;
    codes->setHorizontalSpacing(24);
    // The grid is filled from this list, so another operator needs only another entry.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Training (Übungskasse)"), FirstStartData::kTrainingCode},
        {QStringLiteral("Administrator (Back-Office)"), FirstStartData::kAdminCode},
        {QStringLiteral("Kasse"), FirstStartData::kCashierCode}};
    for (int r = 0; r < rows.size(); ++r) {
        auto* name = new QLabel(rows[r].first, this);
        auto* code = new QLabel(QStringLiteral("Code ") + rows[r].second, this);
        code->setStyleSheet(QStringLiteral("font-weight: bold;"));
        codes->addWidget(name, r, 0);
        codes->addWidget(code, r, 1);
    }
    auto* hint = new QLabel(
        QStringLiteral("Die Codes können Sie im Personal-Fenster\ndes Back-Office ändern."), this);

    auto* close = new QPushButton(QStringLiteral("schließen"), this);
    close->setObjectName(QStringLiteral("cmdSchliessen"));
    close->setAccessibleName(close->text());
    close->setFocusPolicy(Qt::NoFocus);
    close->setMinimumSize(150, 48);
    close->setStyleSheet(QStringLiteral("font-size: 13pt;"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    // Holds the window at the layout's size hint: it cannot be resized by hand and grows with
    // longer texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading);
    layout->addWidget(intro);
    layout->addLayout(codes);
    layout->addWidget(hint);
    layout->addWidget(close, 0, Qt::AlignRight);
}
