/*
 * Shows the customers what a CustomerScreen holds: its list model feeds the table, and its signals
 * refresh the labels and move the list to the newest row. Sizes, areas and picture paths come from
 * CustomerWindowLayout::compute(), and applyLayout() turns them into widget geometry, fonts and
 * pixmaps. Values passed to showValues() are remembered, so that a later showOnSecondMonitor()
 * computes with them too. The window holds references to the screen and the settings, which must
 * both outlive it.
 */
#include "customerdisplay/windows/CustomerWindow.h"

#include "customerdisplay/CustomerScreen.h"
#include "foundation/SettingsStore.h"
#include "ui/TextFit.h"
#include "ui/windows/TouchStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableView>

namespace {
// accessibleName only for a label that shows a picture: one that shows text exposes that text
// (the total with its amount), which a fixed name would hide.
QLabel* makeLabel(QWidget* parent, const char* objectName,
                  const QString& accessibleName = QString()) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    if (!accessibleName.isEmpty())
        label->setAccessibleName(accessibleName);
    return label;
}
} // namespace

CustomerWindow::CustomerWindow(CustomerScreen& screen, SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_screen(screen), m_settings(settings) {
    // Shown for the customers: typed and scanned input stays with the register.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmKundenanzeige"));
    setWindowTitle(QStringLiteral("Kundenanzeige"));
    setAccessibleName(QStringLiteral("Kundenanzeige"));
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x10, 0x22, 0x2c));
    setPalette(pal);
    TouchStyle::apply(this);

    m_corner = makeLabel(this, "pbBild", QStringLiteral("Bild"));
    m_logo = makeLabel(this, "pbLogo", QStringLiteral("Logo"));
    m_logo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("lvKunde"));
    m_list->setAccessibleName(QStringLiteral("Artikelliste"));
    // The model stays with the CustomerScreen; the view does not take ownership of it.
    m_list->setModel(screen.list());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setShowGrid(false);
    m_list->verticalHeader()->hide();
    // Without scroll bars the list is moved from the code: showLastRow() brings the newest line
    // into view.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->horizontalHeader()->setHighlightSections(false);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_total = makeLabel(this, "lblGesamt");
    m_total->setFont(fixed);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_change = makeLabel(this, "lblZurueck");
    m_change->setFont(fixed);
    m_change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_greeting = makeLabel(this, "lblGruss");
    m_greeting->setWordWrap(true);
    m_greeting->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(&screen, &CustomerScreen::labelsChanged, this, &CustomerWindow::updateLabels);
    connect(&screen, &CustomerScreen::lastRowChanged, this, &CustomerWindow::showLastRow);
    // The labels are filled once by hand, because the signals only report later changes.
    // applyLayout() comes last, since it uses the child widgets created above.
    updateLabels();
    QScreen* second = secondMonitor();
    applyLayout(CustomerWindowLayout::compute(settings, second ? second->size() : QSize()));
}

void CustomerWindow::showValues(const QHash<QString, QString>& values) {
    // Kept for showOnSecondMonitor(), which computes the layout anew and would otherwise go back
    // to the stored values.
    m_shownValues = values;
    QScreen* second = secondMonitor();
    applyLayout(
        CustomerWindowLayout::compute(m_settings, second ? second->size() : QSize(), values));
}

QScreen* CustomerWindow::secondMonitor() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return nullptr;
    const QRect p = primary->geometry();
    QScreen* any = nullptr;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s == primary)
            continue;
        // Looks for the monitor that holds the first point right of the primary one at height 0:
        // with a primary of 1920x1080 at (0,0) that is (1920,0). A monitor placed lower or on the
        // left fails this test and is only taken as the fallback below.
        if (s->geometry().contains(QPoint(p.x() + p.width(), 0)))
            return s;
        if (!any)
            any = s;
    }
    return any;
}

void CustomerWindow::applyLayout(const CustomerWindowLayout& layout) {
    m_layout = layout;
    setFixedSize(layout.size);
    // Emptied first, so that a missing path or a failed load does not leave the previous picture
    // behind.
    m_background = QPixmap();
    if (!layout.backgroundPath.isEmpty())
        m_background.load(layout.backgroundPath);

    const int h = layout.size.height();
    QRect listArea = layout.panel;
    QPixmap logo;
    if (!layout.logoPath.isEmpty() && logo.load(layout.logoPath)) {
        // The logo fits into the panel width and a quarter of the window height, keeping its
        // proportions: at a height of 768 it becomes at most 192 high.
        logo = logo.scaled(QSize(layout.panel.width(), h / 4), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        m_logo->setPixmap(logo);
        m_logo->setGeometry(layout.panel.x(), layout.panel.y(), layout.panel.width(),
                            logo.height());
        m_logo->show();
        // setTop() moves only the upper edge. The list loses the logo's height plus a gap of 10
        // and still ends at the bottom of the panel.
        listArea.setTop(layout.panel.y() + logo.height() + 10);
    } else {
        m_logo->hide();
    }
    QPixmap corner;
    if (!layout.cornerPicturePath.isEmpty() && corner.load(layout.cornerPicturePath)) {
        // Without a valid size the picture keeps its own; with one it is stretched to exactly that
        // size, whatever its proportions.
        if (layout.cornerPictureSize.isValid())
            corner = corner.scaled(layout.cornerPictureSize, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        m_corner->setPixmap(corner);
        m_corner->setGeometry(QRect(layout.background.topLeft(), corner.size()));
        m_corner->show();
    } else {
        m_corner->hide();
    }

    m_list->setGeometry(listArea);
    QFont listFont = font();
    // The fonts follow the window height: 768 gives 24 pixels for the list, 19 for its header and
    // rows of 48. Below a height of 384 the list font stays at 12.
    listFont.setPixelSize(qMax(12, h / 32));
    m_list->setFont(listFont);
    QFont headerFont = listFont;
    headerFont.setPixelSize(listFont.pixelSize() * 8 / 10);
    m_list->horizontalHeader()->setFont(headerFont);
    m_list->verticalHeader()->setDefaultSectionSize(listFont.pixelSize() * 2);
    // Fixed columns that together fill the list exactly.
    const int w = listArea.width() - 2;
    QHeaderView* header = m_list->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered so that narrow columns get their computed width and are not held at the style's
    // larger minimum.
    header->setMinimumSectionSize(10);
    const int quantityWidth = w * 12 / 100;
    const int priceWidth = w * 20 / 100;
    const int totalWidth = w * 22 / 100;
    m_list->setColumnWidth(CustomerScreen::Quantity, quantityWidth);
    m_list->setColumnWidth(CustomerScreen::UnitPrice, priceWidth);
    m_list->setColumnWidth(CustomerScreen::LineTotal, totalWidth);
    // The name column takes the remainder, so that no pixel is lost to integer division: 333
    // splits into 39, 66 and 73, which leaves 155.
    m_list->setColumnWidth(CustomerScreen::Name, w - quantityWidth - priceWidth - totalWidth);

    const QRect right = layout.bottomRight;
    // "Gesamt: " and its 20 places always fit on one line of the label.
    QFont totalFont = m_total->font();
    totalFont.setBold(true);
    totalFont.setPixelSize(qMax(14, h / 20));
    // The 28 zeros stand for 8 characters of caption and 20 places. Digits can stand for the
    // caption because the label's font was set to the fixed-width system font.
    totalFont = TextFit::fittingFont(totalFont, QString(28, QLatin1Char('0')), right.width(), 8);
    m_total->setFont(totalFont);
    m_total->setGeometry(right.x(), right.y(), right.width(), right.height() * 6 / 10);
    QFont changeFont = totalFont;
    changeFont.setBold(false);
    changeFont.setPixelSize(qMax(12, h / 30));
    m_change->setFont(changeFont);
    // Starts at the same rounded height at which the total ends, so the two labels meet without a
    // gap: a height of 105 is split into 63 and 42.
    m_change->setGeometry(right.x(), right.y() + right.height() * 6 / 10, right.width(),
                          right.height() * 4 / 10);
    QFont greetingFont = font();
    greetingFont.setPixelSize(qMax(14, h / 18));
    greetingFont.setBold(true);
    m_greeting->setFont(greetingFont);
    m_greeting->setGeometry(layout.bottomLeft);
    // The background is painted by paintEvent() and not by a child widget, so a new picture at the
    // same window size needs a repaint request.
    update();
}

void CustomerWindow::showOnSecondMonitor() {
    QScreen* second = secondMonitor();
    // Computed again at every showing, because monitors or stored values may have changed since
    // the constructor ran.
    applyLayout(CustomerWindowLayout::compute(m_settings, second ? second->size() : QSize(),
                                              m_shownValues));
    QScreen* primary = QGuiApplication::primaryScreen();
    // Only the primary screen's geometry and the window size set just now decide the position, so
    // applyLayout() has to run first.
    const QRect target = CustomerWindowLayout::placement(
        primary ? primary->geometry() : QRect(0, 0, 0, 0), m_layout.size);
    // A maximized or full-screen state is left first, so that the geometry below applies to the
    // normal window.
    if (isMaximized() || isFullScreen())
        showNormal();
    setGeometry(target);
    show();
    // Moved once more after show(), since a window manager may choose a place of its own when it
    // first shows a window.
    move(target.topLeft());
}

void CustomerWindow::updateLabels() {
    m_total->setText(m_screen.totalText());
    m_change->setText(m_screen.changeText());
    m_greeting->setText(m_screen.greetingText());
}

void CustomerWindow::showLastRow(int row) {
    const QModelIndex index = m_screen.list()->index(row, 0);
    m_list->selectRow(row);
    m_list->scrollTo(index);
}

void CustomerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The window does not fill its own background, so this colour covers what the picture leaves
    // free, or the whole window when no picture was loaded.
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_background.isNull())
        p.drawPixmap(m_layout.background, m_background);
}
