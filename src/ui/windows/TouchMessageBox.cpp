/*
 * Shows a modal question whose geometry MessageBoxLayout computes in twips and setup converts to
 * pixels. The constructor makes the icon and the text label; setup fills them, adds or reuses
 * buttons, then sizes and centres the window, so it has to run before exec. A click stores the
 * button's number and ends the dialog with it, while leaving a fresh box any other way keeps
 * m_clicked at 0. The static ask runs this whole sequence on a local box and reads both answers
 * after exec.
 */
#include "ui/windows/TouchMessageBox.h"

#include "ui/MessageBoxLayout.h"
#include "ui/Twips.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
QFont boxFont() {
    QFont f;
    // Qt tries the families in this order and takes the first one installed.
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Sans Serif")});
    f.setPointSizeF(13.5);
    f.setBold(true);
    return f;
}

QStyle::StandardPixmap pixmapFor(PromptService::Icon icon) {
    switch (icon) {
    case PromptService::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case PromptService::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case PromptService::Icon::Error:
        return QStyle::SP_MessageBoxCritical;
    case PromptService::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case PromptService::Icon::None:
        break;
    }
    // setup asks for a pixmap only when the icon is not None, so this value merely completes the
    // function.
    return QStyle::SP_CustomBase;
}

QString iconName(PromptService::Icon icon) {
    switch (icon) {
    case PromptService::Icon::Information:
        return QStringLiteral("Information");
    case PromptService::Icon::Warning:
        return QStringLiteral("Warnung");
    case PromptService::Icon::Error:
        return QStringLiteral("Fehler");
    case PromptService::Icon::Question:
        return QStringLiteral("Frage");
    case PromptService::Icon::None:
        break;
    }
    return {};
}
} // namespace

// CustomizeWindowHint drops the default title bar buttons and only the title is asked for again.
// Escape still rejects the dialog.
TouchMessageBox::TouchMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmMsgBox"));
    setModal(true);
    TouchStyle::apply(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Image3"));
    m_icon->hide();

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMsg"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(boxFont());
    m_message->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette lp = m_message->palette();
    lp.setColor(QPalette::WindowText, Qt::black);
    m_message->setPalette(lp);
}

void TouchMessageBox::setup(const QString& prompt, const QString& title, PromptService::Icon icon,
                            int defaultButton, bool showDontAsk, const QStringList& captions) {
    const QString appTitle = QGuiApplication::applicationDisplayName();
    // An empty title falls back to the application's display name. The added blanks are for the
    // title bar only; the accessible name goes without them.
    setWindowTitle((title.isEmpty() ? appTitle : title) + QStringLiteral("   "));
    setAccessibleName(title.isEmpty() ? appTitle : title);
    const Twips twips = Twips::of(*this);

    const bool withIcon = icon != PromptService::Icon::None;
    if (withIcon) {
        const int side = twips.toPixels(960);
        m_icon->setPixmap(style()->standardIcon(pixmapFor(icon)).pixmap(side, side));
        m_icon->setGeometry(twips.toPixels(120), twips.toPixels(120), side, side);
        m_icon->setAccessibleName(iconName(icon));
        m_icon->show();
        if (icon == PromptService::Icon::Information)
            QApplication::beep();
    } else {
        m_icon->hide();
    }

    m_message->setText(prompt);
    m_message->setAccessibleName(prompt);

    // The label grows downwards when the prompt needs more room than designed.
    const QFontMetrics fm(m_message->font());
    // Measures the prompt wrapped at the designed label width. The height of 100000 pixels is just
    // room to grow, so need.height() is the full height of the wrapped text.
    const QRect need =
        fm.boundingRect(QRect(0, 0, twips.toPixels(MessageBoxLayout::kLabelWidth), 100000),
                        Qt::AlignCenter | Qt::TextWordWrap, prompt);
    MessageBoxLayout::Input in;
    // Must match the number of texts used below: an empty caption list still yields one button,
    // "OK".
    in.buttonCount = qMax(1, int(captions.size()));
    in.icon = withIcon;
    // Layout works in twips but the font was measured in pixels, so the height plus 8 spare pixels
    // is converted back. Short prompts keep the designed height.
    in.labelHeight = qMax(int(MessageBoxLayout::kLabelHeight), twips.fromPixels(need.height() + 8));
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen a fixed width stands in, and the centring at the end is skipped.
    in.screenWidth = scr ? twips.fromPixels(scr->availableGeometry().width()) : 19200;
    const MessageBoxLayout::Result layout = MessageBoxLayout::compute(in);

    const QStringList texts = captions.isEmpty() ? QStringList{QStringLiteral("OK")} : captions;
    for (int i = 0; i < texts.size(); ++i) {
        // Buttons from an earlier setup are reused and surplus ones are hidden, not deleted. Since
        // the list only grows at its end, the i caught by the click handler stays the button's
        // position.
        if (i >= m_buttons.size()) {
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("btnAction"));
            b->setProperty("index", i);
            b->setFont(boxFont());
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
            m_buttons.append(b);
        }
        QPushButton* b = m_buttons[i];
        b->setText(texts[i]);
        b->setAccessibleName(texts[i]);
        // compute has to return a rectangle for each text, as the index is used directly.
        const QRect r = layout.buttons[i];
        b->setGeometry(twips.toPixels(r.x()), twips.toPixels(r.y()), twips.toPixels(r.width()),
                       twips.toPixels(r.height()));
        b->show();
    }
    for (int i = int(texts.size()); i < m_buttons.size(); ++i)
        m_buttons[i]->hide();

    m_message->setGeometry(twips.toPixels(layout.label.x()), twips.toPixels(layout.label.y()),
                           twips.toPixels(layout.label.width()),
                           twips.toPixels(layout.label.height()));
    // The check box exists only in a box that shows it: a hidden one would still be found by
    // assistive technology.
    if (showDontAsk && !m_dontAsk) {
        m_dontAsk = new QCheckBox(QStringLiteral("Don't ask me again"), this);
        m_dontAsk->setObjectName(QStringLiteral("chkDontAsk"));
        m_dontAsk->setAccessibleName(m_dontAsk->text());
    } else if (!showDontAsk && m_dontAsk) {
        delete m_dontAsk;
        // The null pointer makes dontAsk() answer false and lets a later setup create the box
        // anew.
        m_dontAsk = nullptr;
    }
    int height = layout.windowHeight;
    if (m_dontAsk) {
        m_dontAsk->show();
        // Measured up from the bottom edge: in a window 3000 twips high the check box runs from
        // 2300 to 2700 and leaves 300 below it.
        m_dontAsk->setGeometry(twips.toPixels(MessageBoxLayout::kButtonLeft),
                               twips.toPixels(height - 700), twips.toPixels(4000),
                               twips.toPixels(400));
    }
    setFixedSize(twips.toPixels(layout.windowWidth), twips.toPixels(height));

    // The default button comes first in the tab order, so it has the focus.
    m_default = MessageBoxLayout::clampDefault(defaultButton, int(texts.size()));
    // m_default is 1-based and indexes the list directly, so clampDefault must deliver a value
    // from 1 to the number of texts.
    QPushButton* def = m_buttons[m_default - 1];
    def->setDefault(true);
    QWidget* prev = def;
    // Chains the remaining buttons after the default one in their own order: with three buttons
    // and default 2 the order is 2, 1, 3.
    for (int i = 0; i < texts.size(); ++i) {
        if (i == m_default - 1)
            continue;
        setTabOrder(prev, m_buttons[i]);
        prev = m_buttons[i];
    }
    def->setFocus();

    if (scr) {
        const QRect avail = scr->availableGeometry();
        // Needs the size fixed above. The offset of the available area counts as well, because it
        // need not start at 0 on a second screen or beside a task bar.
        move(avail.x() + (avail.width() - width()) / 2,
             avail.y() + (avail.height() - this->height()) / 2);
    }
}

QPushButton* TouchMessageBox::defaultButton() const {
    // Null before setup, when there are no buttons yet.
    return m_buttons.isEmpty() ? nullptr : m_buttons.value(m_default - 1);
}

bool TouchMessageBox::dontAsk() const {
    return m_dontAsk && m_dontAsk->isChecked();
}

void TouchMessageBox::clickButton(int index) {
    // Index 0 becomes result 1, so 0 stays free for a box closed without a button. The same number
    // is the dialog's result code, where only the first button equals QDialog::Accepted; compare
    // numbers instead.
    m_clicked = index + 1;
    done(m_clicked);
}

int TouchMessageBox::ask(QWidget* parent, const QString& prompt, const QString& title,
                         PromptService::Icon icon, int defaultButton, bool showDontAsk,
                         const QStringList& buttons, bool* dontAsk) {
    TouchMessageBox box(parent);
    box.setup(prompt, title, icon, defaultButton, showDontAsk, buttons);
    box.exec();
    // The caller may pass no pointer. A box without the check box reports false.
    if (dontAsk)
        *dontAsk = box.dontAsk();
    return box.clickedButton();
}
