#pragma once
#include "foundation/HomeFolder.h"
#include "foundation/ScreenKeyboard.h"
#include "ui/windows/KeyboardTracker.h"
#include "ui/windows/OnScreenKeyboard.h"

#include <QObject>
#include <QPointer>

// The on-screen keyboard of the program: follows the keyboard target and owner from the
// start (KeyboardTracker) and opens one keyboard window at a time. Closing it with its close
// key enables the register again.
class WidgetScreenKeyboard : public QObject, public ScreenKeyboard {
    Q_OBJECT
public:
    explicit WidgetScreenKeyboard(const HomeFolder& home, QObject* parent = nullptr);
    ~WidgetScreenKeyboard() override;

    void open() override;
    void openFor(QObject* target, const QRect& area) override;
    void aimAt(QObject* target) override;
    void close() override;
    bool isOpen() const override;

    OnScreenKeyboard* window() const { return m_window; }
    KeyboardTracker& tracker() { return m_tracker; }

private:
    OnScreenKeyboard* make();
    void showWindow();
    void followModalWindow();

    HomeFolder m_home;
    KeyboardTracker m_tracker;
    QPointer<OnScreenKeyboard> m_window;
};
