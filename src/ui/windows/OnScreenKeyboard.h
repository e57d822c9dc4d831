#pragma once
#include "foundation/HomeFolder.h"
#include "ui/KeyboardShift.h"
#include "ui/OnScreenKeys.h"

#include <QHash>
#include <QWidget>

class KeyboardTracker;
class OnScreenKeyButton;

// The on-screen keyboard "frmTastaturAll": a German keyboard floating above every window,
// slightly see-through, that types into the text field last clicked (KeyboardTracker). It never
// takes the focus, so the field keeps its cursor and selection while keys are tapped. Dragging
// the background moves it.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    OnScreenKeyboard(KeyboardTracker& tracker, const HomeFolder& home, QWidget* parent = nullptr);

    // Sizes the window and its keys: the designed twips at 96 dpi times the scale.
    void setScale(double scale);
    double scale() const { return m_scale; }
    const KeyboardShift& shift() const { return m_shift; }
    OnScreenKeyButton* key(const QString& name) const { return m_keys.value(name); }

signals:
    // The close key was tapped (not a close by the program).
    void closedByKey();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tapped(const OnScreenKeys::Key& key);
    void sendToTarget(const QString& text);
    void sendToOwner(const QString& text);
    void showShift();
    QPixmap picture(const QString& relative) const;

    KeyboardTracker& m_tracker;
    HomeFolder m_home;
    KeyboardShift m_shift;
    QHash<QString, OnScreenKeyButton*> m_keys;
    double m_scale = 1.0;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
