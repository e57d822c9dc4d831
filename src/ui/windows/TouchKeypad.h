#pragma once
#include "ui/Twips.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The touch keypad of the login: a block of digits with "C" (clear), a column beside it for the
// window's own buttons, and below, shown on demand, the letters with umlauts, "ß", the blank,
// the arithmetic signs and shift. Taps type into the target field, which keeps the focus; the
// keys never take it. Enter in the target field is reported once, as enterPressed.
//
// The 36 letter keys are made when they are first to be seen: a login that starts with the
// digits alone (the compact size) neither makes nor polishes them.
class TouchKeypad : public QWidget {
    Q_OBJECT
public:
    // Key sizes and gaps are designed in twips, converted with the window's twips.
    explicit TouchKeypad(const Twips& twips, QWidget* parent = nullptr);

    void setTarget(QLineEdit* field);
    QLineEdit* target() const { return m_target; }

    // A button in the column beside the digits, sized and styled like a key.
    QPushButton* addSideButton(const QString& name, const QString& caption,
                               const QString& accessibleName);
    // A button that looks like a key and never takes the focus (also for the window's title
    // bar).
    static QPushButton* makeKeyButton(const QString& name, const QString& caption,
                                      const QString& accessibleName, const Twips& twips,
                                      QWidget* parent);

    // Shown unless hidden here (also before the keypad is first shown).
    void setLettersShown(bool shown);
    bool lettersShown() const;

    // What the keys do.
    void typeKey(const QString& base);
    void setShift(bool down);
    bool shiftDown() const { return m_shift; }
    void clear();

signals:
    // "C" was tapped: the field is empty.
    void cleared();
    // Enter (or Return) in the target field.
    void enterPressed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeKey(const QString& base, QWidget* parent);
    void makeLetters();
    void updateKeyCaptions();

    Twips m_twips;
    QLineEdit* m_target = nullptr;
    QVBoxLayout* m_side = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QWidget* m_letters = nullptr; // made by makeLetters()
    QPushButton* m_shiftKey = nullptr;
    QList<QPair<QPushButton*, QString>> m_keys; // key and its base character
    bool m_shift = false;
    bool m_lettersWanted = true;
};
