#pragma once
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class TouchKeypad;

// Asks for a secret (a new sign-on code) on the touch screen: the question in the large bold
// letters of the message box, a field that shows stars, and the login's keypad with "OK" and
// "Abbrechen" beside its digits. Enter in the field is "OK".
class TouchSecretPrompt : public QDialog {
    Q_OBJECT
public:
    TouchSecretPrompt(const QString& title, const QString& label, QWidget* parent = nullptr);

    // Shows the prompt modally; the typed text, or nullopt when it was cancelled or closed.
    static std::optional<QString> ask(QWidget* parent, const QString& title, const QString& label);

    QLineEdit* field() const { return m_field; }
    TouchKeypad* keypad() const { return m_keypad; }

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_field = nullptr;
    TouchKeypad* m_keypad = nullptr;
};
