#pragma once
#include "foundation/PromptService.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The large message box of the touch screens (window "frmMsgBox"): a prompt in large bold
// letters and freely labelled buttons ("ja", "nein" ...) in centred rows. The result is the
// 1-based number of the button pressed, 0 when the box was closed otherwise (Escape, closing
// the window).
class TouchMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit TouchMessageBox(QWidget* parent = nullptr);

    // Builds the box; call before exec().
    void setup(const QString& prompt, const QString& title, PromptService::Icon icon,
               int defaultButton, bool showDontAsk, const QStringList& buttons);

    // Shows the box modally and returns the button number (1-based) or 0.
    static int ask(QWidget* parent, const QString& prompt, const QString& title,
                   PromptService::Icon icon, int defaultButton, bool showDontAsk,
                   const QStringList& buttons, bool* dontAsk = nullptr);

    int clickedButton() const { return m_clicked; }
    bool dontAsk() const;
    QList<QPushButton*> buttons() const { return m_buttons; }
    QPushButton* defaultButton() const;

private:
    void clickButton(int index);

    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QCheckBox* m_dontAsk = nullptr;
    QList<QPushButton*> m_buttons;
    int m_clicked = 0;
    int m_default = 1;
};
