/*
 * Lays out a bar of tab buttons above a set of scroll frames of which one is shown. addTab appends
 * a button and a frame together, so both lists share an index, and tab numbers count from 1.
 * Button toggles and direct calls meet in showTab. The frames and the bar's picture are in no
 * layout, so placeFrames positions them on a resize and after a tab is added.
 */
#include "ui/windows/SettingsPage.h"

#include "foundation/HomeFolder.h"
#include "ui/Twips.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Measures in twips, 15 to a pixel at 96 dpi: a bar of 540 ends 60 above the frames at 600, a gap
// of 4 pixels.
constexpr int kFrameLeft = 75;
constexpr int kFrameTop = 600;
constexpr int kFrameRightGap = 330;
constexpr int kFrameBottomGap = 390;
constexpr int kBarHeight = 540;
} // namespace

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("pbLeiste2"));
    m_bar->setAutoFillBackground(true);
    // The bar's picture of the home folder is stretched over it when present.
    m_barPicture = new QLabel(m_bar);
    m_barPicture->setScaledContents(true);
    m_barPicture->lower();
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(px(75), px(60), px(75), px(60));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_save = new QPushButton(QStringLiteral(" speichern"), m_bar);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setAccessibleName(QStringLiteral("speichern"));
    row->addStretch(1);
    row->addWidget(m_save);
    // Toggled, not only clicked: assistive technology presses a tab button through its
    // "Toggle" action, which switches the page as a tap does.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // showTab sets m_current before it checks the button, so the toggle it causes arrives with
        // id equal to m_current and stops here.
        if (checked && id != m_current)
            showTab(id);
    });
}

int SettingsPage::px(int twips) const {
    return Twips::of(*this).toPixels(twips);
}

QPushButton* SettingsPage::addTab(const QString& caption, const QString& buttonName,
                                  QWidget* content, const QString& frameName) {
    auto* button = new QPushButton(caption, m_bar);
    button->setObjectName(buttonName);
    button->setAccessibleName(caption.trimmed());
    button->setCheckable(true);
    auto* row = static_cast<QHBoxLayout*>(m_bar->layout());
    // The index equals the number of tabs so far, which is before the stretch and the save button.
    row->insertWidget(static_cast<int>(m_tabButtons.size()), button);
    m_tabButtons << button;
    m_group->addButton(button, static_cast<int>(m_tabButtons.size()));

    auto* frame = new QScrollArea(this);
    frame->setObjectName(frameName);
    frame->setWidgetResizable(true);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setWidget(content);
    frame->hide();
    m_frames << frame;
    // The first tab shows itself. Button and frame are in their lists by now, as showTab checks
    // the range against m_frames.
    if (m_current == 0)
        showTab(1);
    placeFrames();
    return button;
}

QWidget* SettingsPage::frame(int number) const {
    return number >= 1 && number <= m_frames.size() ? m_frames.at(number - 1) : nullptr;
}

SettingsPage* SettingsPage::fill(QWidget* window, const HomeFolder& home) {
    auto* page = new SettingsPage(window);
    page->setBarPicture(home.resolve(QStringLiteral("images/hg_leiste_horizontal.jpg")));
    // The window must have no layout yet, as Qt accepts one per widget.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

void SettingsPage::setBarPicture(const QString& path) {
    m_barPicture->setPixmap(QPixmap(path));
}

void SettingsPage::showTab(int number) {
    if (number < 1 || number > m_frames.size())
        return;
    m_current = number;
    for (int i = 0; i < m_frames.size(); ++i) {
        m_frames.at(i)->setVisible(i + 1 == number);
        m_tabButtons.at(i)->setChecked(i + 1 == number);
    }
    m_save->setEnabled(true);
    // Sent last, so receivers find the new page and button state in place.
    emit tabShown(number);
}

void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFrames();
}

void SettingsPage::placeFrames() {
    m_bar->setGeometry(0, 0, width(), px(kBarHeight));
    m_barPicture->setGeometry(m_bar->rect());
    const int left = px(kFrameLeft);
    const int top = px(kFrameTop);
    // Held at 0 for small windows: 20 pixels wide, less 5 and 22, would give -7.
    const int w = qMax(0, width() - left - px(kFrameRightGap));
    const int h = qMax(0, height() - top - px(kFrameBottomGap));
    for (QScrollArea* f : std::as_const(m_frames))
        f->setGeometry(left, top, w, h);
}
