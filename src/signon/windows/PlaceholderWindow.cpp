/*
 * Shows a centred window with a heading, a wrapped text and a row of buttons that the caller fills
 * through addButton(). The constructor names the row's layout "buttons" and addButton() finds it
 * by that name, so the two strings must stay equal. The caller connects the returned button, which
 * the window owns.
 */
#include "signon/windows/PlaceholderWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(const QString& objectName, const QString& title,
                                     const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    QFont f = font();
    f.setPointSizeF(14);
    setFont(f);

    auto* heading = new QLabel(title.trimmed(), this);
    QFont hf = f;
    hf.setPointSizeF(20);
    hf.setBold(true);
    heading->setFont(hf);
    auto* body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("lblText"));
    body->setWordWrap(true);
    body->setAccessibleName(text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(18);
    layout->addWidget(heading);
    layout->addWidget(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    // The stretch comes first, so buttons added later line up at the right.
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(720, 420);
    if (const QScreen* scr = QGuiApplication::primaryScreen()) {
        const QRect a = scr->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

QPushButton* PlaceholderWindow::addButton(const QString& objectName, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setAccessibleName(caption);
    // Wide enough for a finger and for the caption: a hint of 100 gives 160, one of 150 gives 190.
    b->setMinimumSize(qMax(160, b->sizeHint().width() + 40), 56);
    auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("buttons"));
    buttons->addWidget(b);
    return b;
}
