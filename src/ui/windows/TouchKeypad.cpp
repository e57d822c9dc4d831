/*
 * Lays out digits, a side column and a letter block, and turns taps into text in one target line
 * edit. Character keys come from makeKey, which wires them to typeKey and records them in m_keys
 * so that updateKeyCaptions can relabel them. The letter block is made once, by the polish event
 * or by setLettersShown, whichever comes first. Shift is kept in m_shift, not in its key, so it
 * holds before that key exists. An event filter on the target turns Enter into enterPressed.
 */
#include "ui/windows/TouchKeypad.h"

#include "ui/KeypadKeys.h"
#include "ui/windows/TouchButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TouchKeypad::TouchKeypad(const Twips& twips, QWidget* parent) : QWidget(parent), m_twips(twips) {
    setObjectName(QStringLiteral("fraKeypad"));

    // Numeric block with clear.
    auto* digits = new QGridLayout;
    digits->setSpacing(m_twips.toPixels(75));
    const char* digitRows[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            digits->addWidget(makeKey(QString::fromLatin1(digitRows[r][c]), this), r, c);
    // Made with makeKeyButton, not makeKey: it types no character and must stay out of m_keys. It
    // takes column 0 and "0" spans columns 1 and 2, filling the row.
    auto* clearKey = makeKeyButton(QStringLiteral("cmdClear"), QStringLiteral("C"),
                                   QStringLiteral("löschen"), m_twips, this);
    clearKey->setToolTip(QStringLiteral("löschen"));
    connect(clearKey, &QPushButton::clicked, this, &TouchKeypad::clear);
    digits->addWidget(clearKey, 3, 0);
    digits->addWidget(makeKey(QStringLiteral("0"), this), 3, 1, 1, 2);

    m_side = new QVBoxLayout;
    m_side->setSpacing(m_twips.toPixels(90));
    m_side->addStretch();

    auto* keypadRow = new QHBoxLayout;
    keypadRow->setSpacing(m_twips.toPixels(180));
    keypadRow->addLayout(digits, 3);
    keypadRow->addLayout(m_side, 2);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(m_twips.toPixels(90));
    m_outer->addLayout(keypadRow, 1);
}

bool TouchKeypad::event(QEvent* event) {
    // Polished before it is first shown: the letters are made then if they are to be seen.
    if (event->type() == QEvent::Polish && m_lettersWanted)
        makeLetters();
    return QWidget::event(event);
}

void TouchKeypad::makeLetters() {
    if (m_letters)
        return;
    // Letters, umlauts, blank and arithmetic keys.
    m_letters = new QWidget(this);
    m_letters->setObjectName(QStringLiteral("fraTastatur"));
    auto* letters = new QGridLayout(m_letters);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(m_twips.toPixels(75));
    const QStringList rows[3] = {QStringList{u"q"_s, u"w"_s, u"e"_s, u"r"_s, u"t"_s, u"z"_s, u"u"_s,
                                             u"i"_s, u"o"_s, u"p"_s, u"ü"_s},
                                 QStringList{u"a"_s, u"s"_s, u"d"_s, u"f"_s, u"g"_s, u"h"_s, u"j"_s,
                                             u"k"_s, u"l"_s, u"ö"_s, u"ä"_s},
                                 QStringList{u"y"_s, u"x"_s, u"c"_s, u"v"_s, u"b"_s, u"n"_s, u"m"_s,
                                             u"ß"_s, u"+"_s, u"−"_s, u"×"_s}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            letters->addWidget(makeKey(rows[r][c], m_letters), r, c);
    m_shiftKey = makeKeyButton(QStringLiteral("cmdShift"), QStringLiteral("⇧"),
                               QStringLiteral("Umschalttaste"), m_twips, m_letters);
    m_shiftKey->setCheckable(true);
    m_shiftKey->setChecked(m_shift);
    m_shiftKey->setToolTip(QStringLiteral("Umschalttaste"));
    connect(m_shiftKey, &QPushButton::toggled, this, &TouchKeypad::setShift);
    letters->addWidget(m_shiftKey, 3, 0, 1, 2);
    QPushButton* space = makeKey(QStringLiteral(" "), m_letters);
    space->setText(QString());
    letters->addWidget(space, 3, 2, 1, 8);
    letters->addWidget(makeKey(QStringLiteral("÷"), m_letters), 3, 10);
    // makeKey labels its keys unshifted; this brings the new letters in line with an m_shift set
    // earlier.
    updateKeyCaptions();
    m_outer->addWidget(m_letters, 1);
}

QPushButton* TouchKeypad::makeKeyButton(const QString& name, const QString& caption,
                                        const QString& accessibleName, const Twips& twips,
                                        QWidget* parent) {
    // Keys never take the focus: it stays in the field they type into.
    QPushButton* b = makeTouchButton(caption, name, accessibleName, parent);
    b->setProperty("touchKey", true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setMinimumSize(twips.toPixels(480), twips.toPixels(420));
    return b;
}

QPushButton* TouchKeypad::addSideButton(const QString& name, const QString& caption,
                                        const QString& accessibleName) {
    QPushButton* b = makeKeyButton(name, caption, accessibleName, m_twips, this);
    b->setMinimumHeight(m_twips.toPixels(640));
    // Inserts before the trailing stretch added in the constructor: the first button finds count 1
    // and goes to index 0, the second finds 2 and goes to index 1, so they stack from the top in
    // the order added.
    m_side->insertWidget(m_side->count() - 1, b);
    return b;
}

QPushButton* TouchKeypad::makeKey(const QString& base, QWidget* parent) {
    QPushButton* b = makeKeyButton(KeypadKeys::objectName(base), KeypadKeys::keyText(base, false),
                                   KeypadKeys::accessibleName(base, false), m_twips, parent);
    // The face is the sign itself, whatever keyText returns; a tap still types keyText's result.
    if (base == QStringLiteral("−") || base == QStringLiteral("×") || base == QStringLiteral("÷") ||
        base == QStringLiteral("+"))
        b->setText(base);
    if (base == QStringLiteral(" "))
        b->setToolTip(QStringLiteral("Leertaste"));
    connect(b, &QPushButton::clicked, this, [this, base] { typeKey(base); });
    m_keys.append({b, base});
    return b;
}

// The field is not owned. Null detaches the keypad: typeKey then does nothing and clear only emits
// its signal.
void TouchKeypad::setTarget(QLineEdit* field) {
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = field;
    if (m_target)
        m_target->installEventFilter(this);
}

void TouchKeypad::setLettersShown(bool shown) {
    m_lettersWanted = shown;
    if (shown)
        makeLetters();
    // A block made while the keypad is already on the screen stays hidden until shown explicitly.
    // When hiding, m_letters may still be null, as nothing is made just to be hidden.
    if (m_letters)
        m_letters->setVisible(shown);
}

bool TouchKeypad::lettersShown() const {
    return m_lettersWanted;
}

void TouchKeypad::updateKeyCaptions() {
    for (const auto& [button, base] : m_keys) {
        // Digits, signs and the blank are in m_keys too but fail the letter test; "ß" is a letter,
        // so it is excluded by name and keeps its face.
        if (base.size() == 1 && base.at(0).isLetter() && base != QStringLiteral("ß")) {
            button->setText(KeypadKeys::keyText(base, m_shift));
            button->setAccessibleName(KeypadKeys::accessibleName(base, m_shift));
        }
    }
}

void TouchKeypad::typeKey(const QString& base) {
    if (!m_target)
        return;
    // Appends at the end wherever the cursor stands: "12" with the cursor after the 1 and a key
    // that yields "3" gives "123". setText emits textChanged but not textEdited. Shift stays on
    // after the key.
    m_target->setText(m_target->text() + KeypadKeys::keyText(base, m_shift));
    m_target->setFocus();
}

void TouchKeypad::setShift(bool down) {
    m_shift = down;
    // setChecked emits toggled, which calls setShift again; that inner call finds key and flag
    // equal and goes no deeper. Before the letters are made, only the flag is kept.
    if (m_shiftKey && m_shiftKey->isChecked() != down)
        m_shiftKey->setChecked(down);
    updateKeyCaptions();
    if (m_target)
        m_target->setFocus();
}

void TouchKeypad::clear() {
    if (m_target) {
        m_target->clear();
        m_target->setFocus();
    }
    emit cleared();
}

bool TouchKeypad::eventFilter(QObject* watched, QEvent* event) {
    // Enter is taken here, so the window around does not see it a second time.
    if (watched == m_target && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit enterPressed();
            // Swallowing the press also keeps the field from emitting its own returnPressed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
