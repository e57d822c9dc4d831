/*
 * Builds the whole start-up window in its constructor: name, status line and busy bar in a
 * fixed-size frame, centred on the primary screen. It keeps no state of its own, and closing it is
 * left to the code that opened it.
 */
#include "signon/windows/SplashWindow.h"

#include "ui/windows/TouchStyle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Leergut"));
    setAccessibleName(QStringLiteral("Leergut wird gestartet"));
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    auto* name = new QLabel(QStringLiteral("Leergut"), this);
    QFont big = name->font();
    big.setPointSizeF(34);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);

    auto* text = new QLabel(QStringLiteral("Die Kasse wird gestartet ..."), this);
    QFont f = text->font();
    f.setPointSizeF(14);
    text->setFont(f);
    text->setAlignment(Qt::AlignCenter);

    // A busy bar: it runs on its own while the start works.
    auto* bar = new QProgressBar(this);
    // Equal limits of 0 switch QProgressBar to its busy display, so no progress value has to be
    // set.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(14);
    bar->setAccessibleName(QStringLiteral("Start läuft"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 36, 40, 36);
    layout->setSpacing(18);
    layout->addWidget(name);
    layout->addWidget(text);
    layout->addWidget(bar);
    // Fixed before the move below, which centres by width() and height(). Without a primary screen
    // the position is left to the window system.
    setFixedSize(480, 240);
    if (const QScreen* scr = QGuiApplication::primaryScreen()) {
        const QRect a = scr->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}
