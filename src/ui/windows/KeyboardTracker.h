#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Where the on-screen keyboard types, followed in one place for the whole program: an event
// filter on the application sees every click and every window that opens, so no window needs
// a handler of its own.
//
// - The keyboard target is the text field last clicked in any window (line and text edits,
//   spin boxes, editable combo boxes; read-only fields are not typed into).
// - The keyboard owner is the window opened last that is still open (an office child counts as
//   a window); Enter and Tab go there, so a dialog's default button and the focus order work.
class KeyboardTracker : public QObject {
    Q_OBJECT
public:
    explicit KeyboardTracker(QObject* parent = nullptr);
    ~KeyboardTracker() override;

    // Watches the whole application from now on.
    void install();

    // The target while its window is open, else none.
    QWidget* target() const;
    void setTarget(QWidget* field);
    QWidget* owner() const;

    // The text field a click on this widget is meant for, if any.
    static QWidget* textFieldAt(QWidget* clicked);

signals:
    // A window of the program has opened (not a child inside the office frame).
    void windowOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowShown(QWidget* window);
    void windowHidden(QWidget* window);

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_windows; // in opening order, the owner last
    bool m_installed = false;
};
