/*
 * Lists the given operators with their codes in a small tool window, or shows a plain sign-on hint
 * when the list is empty. Everything is built once from the list passed in, so a changed list
 * needs a new window.
 */
#include "signon/windows/TipsWindow.h"

#include "ui/windows/TouchStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TipsWindow::TipsWindow(const QList<SignOn::FirstStartCode>& codes, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmTipps"));
    setWindowTitle(QStringLiteral("Info"));
    setAccessibleName(QStringLiteral("Info"));
    setAccessibleDescription(SignOn::tipsText(codes));
    // Together with the close button's NoFocus, this leaves the keyboard focus in the window the
    // user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    auto* heading = new QLabel(QStringLiteral("Info: Anmeldung"), this);
    heading->setObjectName(QStringLiteral("lblUeberschrift"));
    auto* intro =
        new QLabel(codes.isEmpty() ? QStringLiteral("Melden Sie sich mit Ihrem Bediener-Code an.")
                                   : QStringLiteral("Diese Bediener melden sich noch mit dem Code "
                                                    "der Erstinstallation an:"),
                   this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    for (int r = 0; r < codes.size(); ++r) {
        auto* name = new QLabel(codes[r].role, this);
        auto* code = new QLabel(QStringLiteral("Code ") + codes[r].code, this);
        code->setProperty("code", true);
        grid->addWidget(name, r, 0);
        grid->addWidget(code, r, 1);
    }
    auto* hint = new QLabel(QStringLiteral("Diese Codes sind allgemein bekannt.\nBitte lassen Sie "
                                           "sie vom Administrator ändern."),
                            this);
    // Hidden without codes; a hidden label takes no room in the layout.
    hint->setVisible(!codes.isEmpty());

    auto* close = new QPushButton(QStringLiteral("schließen"), this);
    close->setObjectName(QStringLiteral("cmdSchliessen"));
    close->setAccessibleName(close->text());
    close->setFocusPolicy(Qt::NoFocus);
    close->setMinimumSize(150, 48);
    // Closing only hides the window, as delete-on-close is not set, so its owner can show it
    // again.
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    // Ties the window to the layout's size hint: it grows with the number of rows and cannot be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addWidget(close, 0, Qt::AlignRight);
}
