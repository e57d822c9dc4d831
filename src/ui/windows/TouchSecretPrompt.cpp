/*
 * Runs a modal dialog with one password field and a touch keypad that types into it. OK and Enter
 * accept, while Abbrechen and Escape reject. The static ask hands out the text only after an
 * accept, so a confirmed empty field gives an empty string and a cancelled one gives nullopt.
 */
#include "ui/windows/TouchSecretPrompt.h"

#include "ui/Twips.h"
#include "ui/windows/TouchKeypad.h"
#include "ui/windows/TouchStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TouchSecretPrompt::TouchSecretPrompt(const QString& title, const QString& label, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmCodeEingabe"));
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    TouchStyle::apply(this);
    const Twips twips = Twips::of(*this);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("lblMsg"));
    m_label->setWordWrap(true);
    QFont big = m_label->font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    m_label->setFont(big);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("txtCode"));
    m_field->setAccessibleName(QStringLiteral("Code"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMinimumHeight(twips.toPixels(700));
    QFont code = m_field->font();
    code.setPointSizeF(20);
    code.setBold(true);
    m_field->setFont(code);
    // With a buddy set, an ampersand in the label text marks a shortcut key that moves the focus
    // to the field.
    m_label->setBuddy(m_field);

    m_keypad = new TouchKeypad(twips, this);
    // The keypad needs its target for typing and also for seeing Enter, which it reports as
    // enterPressed.
    m_keypad->setTarget(m_field);
    QPushButton* ok = m_keypad->addSideButton(QStringLiteral("cmdOK"), QStringLiteral("OK"),
                                              QStringLiteral("OK"));
    QPushButton* cancel = m_keypad->addSideButton(
        QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"));
    // The letters only on demand, as at the login: the dialog then fits an 800 x 600 screen.
    QPushButton* letters = m_keypad->addSideButton(
        QStringLiteral("cmdTastatur"), QStringLiteral("Tastatur"), QStringLiteral("Tastatur"));
    letters->setCheckable(true);
    m_keypad->setLettersShown(false);
    connect(letters, &QPushButton::toggled, this, [this](bool on) {
        m_keypad->setLettersShown(on);
        // Showing or hiding the letters changes the size the layout asks for; the dialog follows
        // only when told to.
        adjustSize();
    });
    // Words, not key faces: the key font would not fit them beside the digits.
    for (QPushButton* b : {ok, cancel, letters})
        b->setProperty("touchKey", false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The keypad consumes the Enter key itself, so the dialog does not handle the same key press
    // again through a default button.
    connect(m_keypad, &TouchKeypad::enterPressed, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips.toPixels(240), twips.toPixels(240), twips.toPixels(240),
                               twips.toPixels(240));
    layout->setSpacing(twips.toPixels(150));
    layout->addWidget(m_label);
    layout->addWidget(m_field);
    // Centred at its preferred width instead of being stretched across the dialog.
    layout->addWidget(m_keypad, 0, Qt::AlignHCenter);
    m_field->setFocus();
}

std::optional<QString> TouchSecretPrompt::ask(QWidget* parent, const QString& title,
                                              const QString& label) {
    TouchSecretPrompt prompt(title, label, parent);
    // The prompt and its field live on the stack here, so the text is fetched before they go.
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompt.m_field->text();
}
