/*
 * Paints a key either from a picture or as a rounded rectangle with its caption. The setters store
 * the new state and ask for a repaint; paintEvent then reads it together with the pressed state of
 * QAbstractButton.
 */
#include "ui/windows/OnScreenKeyButton.h"

#include <QPainter>

OnScreenKeyButton::OnScreenKeyButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void OnScreenKeyButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void OnScreenKeyButton::setLatched(bool latched) {
    if (m_latched == latched)
        return;
    m_latched = latched;
    update();
}

QSize OnScreenKeyButton::sizeHint() const {
    return QSize(37, 30);
}

void OnScreenKeyButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown() || m_latched;
    if (!m_picture.isNull()) {
        p.drawPixmap(rect(), m_picture);
        // A latched key gets no shade here, since OnScreenKeyboard gives it the pressed picture
        // instead.
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 60));
        return;
    }
    // A light key with a dark border; pressed or latched ones darker, like a key pushed in.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal radius = qMin(r.width(), r.height()) * 0.12;
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(down ? QColor(0x9a, 0xb8, 0xd8) : QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(r, radius, radius);
    const QString caption = text();
    if (caption.isEmpty())
        return;
    QFont f = font();
    // One character fills half the key's height; a word a little less, and it must fit.
    qreal px = height() * (caption.size() == 1 ? 0.5 : 0.34);
    f.setPixelSize(qMax(8, qRound(px)));
    QFontMetricsF fm(f);
    // Shrinks a wide caption a pixel at a time: at height 30 a word starts at 10.2 and goes 9.2,
    // 8.2, 7.2. There it stops, drawn at 7 pixels even if still too wide.
    while (px > 8 && fm.horizontalAdvance(caption) > r.width() - 6) {
        px -= 1;
        f.setPixelSize(qRound(px));
        fm = QFontMetricsF(f);
    }
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(0x10, 0x10, 0x10) : QColor(0x90, 0x90, 0x90));
    p.drawText(r, Qt::AlignCenter, caption);
}
