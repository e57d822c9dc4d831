#pragma once
#include <QAbstractButton>
#include <QPixmap>

// One key of the on-screen keyboard: its picture when the home folder has one, else a key
// drawn with its caption, so the keyboard works on a fresh install. Never takes the focus.
class OnScreenKeyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OnScreenKeyButton(QWidget* parent = nullptr);

    // The picture to show (a null one: draw the key).
    void setPicture(const QPixmap& picture);
    bool hasPicture() const { return !m_picture.isNull(); }
    // Shown pressed (shift and caps while on, Strg/Alt/AltGr once clicked).
    void setLatched(bool latched);
    bool isLatched() const { return m_latched; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_latched = false;
};
