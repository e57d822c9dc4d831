#pragma once
#include "signon/SignOn.h"
#include "signon/SignOnRoute.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TipsWindow;
class TouchKeypad;
struct Session;

// The login window ("frmLogin"): a code box with its own touch keypad, compact (digits) or
// full size (the whole keyboard). Enter or "anmelden" signs on, "abbrechen" quits the
// program. A thin shell over SignOn.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(Session& session, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Keypad actions (also what the keys do).
    void typeKey(const QString& base);
    void setShift(bool down);
    bool shiftDown() const;
    void clearCode();
    void setFullSize(bool full);
    bool isFullSize() const { return m_full; }
    QString code() const;

    // "anmelden" / Enter.
    void submit();
    // "abbrechen".
    void quit();
    // The tips window, 1800 twips above and 1500 twips right of the centred login.
    void showTips();
    TipsWindow* tipsWindow() const;
    bool errorShown() const;
    QString errorText() const;
    // After too many wrong codes: shows the time left to wait (ticks once a second).
    void updateCountdown();

signals:
    void signedOn(SignOnRoute route);
    void quitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showError(bool shown);
    void placeOnScreen();
    int px(double twips) const;

    Session& m_session;
    SignOn m_signOn;
    QLineEdit* m_code = nullptr;
    QLabel* m_errorPicture = nullptr;
    QLabel* m_errorText = nullptr;
    TouchKeypad* m_keypad = nullptr;
    QPushButton* m_toggle = nullptr;
    QPointer<TipsWindow> m_tips;
    QTimer* m_countdown = nullptr;
    bool m_full = false;
    double m_scale = 1.0;
};
