/*
 * Shows a period as two read-only fields that share a single calendar panel. A mouse press on a
 * field reaches the event filter, which opens the calendar under that field and remembers it in
 * m_field; a chosen day then goes through pick into the remembered field. The chosen days are kept
 * as field text alone, and date parses that text again when asked. The panel is a child of the
 * host window, not of this frame, so its position is worked out in host coordinates.
 */
#include "ui/windows/DatePeriodPicker.h"

#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");

QLineEdit* dateField(const QString& name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    e->setReadOnly(true);
    e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    e->setFocusPolicy(Qt::NoFocus); // filled from the calendar only
    return e;
}

QLabel* caption(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

DatePeriodPicker::DatePeriodPicker(QWidget* host) : QFrame(host), m_host(host) {
    setFrameShape(QFrame::StyledPanel);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_from = dateField(QStringLiteral("txtVon"), QStringLiteral("von"), this);
    m_to = dateField(QStringLiteral("txtBis"), QStringLiteral("bis"), this);
    m_grid->addWidget(caption(QStringLiteral("von"), QStringLiteral("lblVon"), this), 0, 0);
    m_grid->addWidget(m_from, 0, 1);
    m_grid->addWidget(caption(QStringLiteral("bis"), QStringLiteral("lblBis"), this), 1, 0);
    m_grid->addWidget(m_to, 1, 1);
    m_grid->setColumnStretch(1, 1);
    for (QLineEdit* e : {m_from, m_to})
        e->installEventFilter(this);

    // The calendar lies over the host window, so it may reach beyond the panel.
    m_panel = new QFrame(host);
    m_panel->setObjectName(QStringLiteral("pbKalender"));
    m_panel->setAccessibleName(QStringLiteral("Kalender"));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setAutoFillBackground(true);
    auto* cl = new QVBoxLayout(m_panel);
    cl->setContentsMargins(2, 2, 2, 2);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto* close = makeTouchButton(QStringLiteral("X"), QStringLiteral("cmdKalenderSchliessen"),
                                  QStringLiteral("Kalender schließen"), m_panel);
    closeRow->addWidget(close);
    cl->addLayout(closeRow);
    m_calendar = new QCalendarWidget(m_panel);
    m_calendar->setObjectName(QStringLiteral("calDatum"));
    m_calendar->setAccessibleName(QStringLiteral("Datum wählen"));
    m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cl->addWidget(m_calendar);
    // Hidden explicitly, as an unhidden child would appear together with the host.
    m_panel->hide();

    connect(close, &QPushButton::clicked, this, [this] {
        closeCalendar();
        emit calendarClosed();
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePeriodPicker::pick);
    // Return or Enter on a day emits activated without a click, so both signals lead to pick.
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePeriodPicker::pick);
}

QLineEdit* DatePeriodPicker::field(Field which) const {
    return which == Field::From ? m_from : m_to;
}

QString DatePeriodPicker::text(Field which) const {
    return field(which)->text();
}

QDate DatePeriodPicker::date(Field which) const {
    // An empty field does not match the format and gives a null QDate, so callers test isValid.
    return QDate::fromString(text(which), kFormat);
}

void DatePeriodPicker::addButton(QPushButton* button) {
    // Columns 0 and 1 hold captions and fields, so the first button lands in column 2, the next in
    // column 3. The layout makes the picker the button's parent.
    m_grid->addWidget(button, 0, m_grid->columnCount(), 2, 1);
}

void DatePeriodPicker::setToday(std::function<QDate()> today) {
    m_today = std::move(today);
}

void DatePeriodPicker::openCalendar(Field which) {
    m_field = which;
    QLineEdit* target = field(which);
    const QPoint under = target->mapTo(m_host, QPoint(0, target->height()));
    // Without a set function the system date is used. Selecting a date this way does not emit
    // clicked, so nothing is picked yet.
    m_calendar->setSelectedDate(m_today ? m_today() : QDate::currentDate());
    // Sized before the width is used below. In a host 800 wide, a panel of 300 at x = 600 would
    // end at 900, so it moves to 500; a panel wider than the host starts at 0.
    m_panel->adjustSize();
    int x = under.x();
    if (x + m_panel->width() > m_host->width())
        x = qMax(0, m_host->width() - m_panel->width());
    m_panel->move(x, under.y());
    m_panel->show();
    m_panel->raise();
    emit calendarOpened();
}

void DatePeriodPicker::closeCalendar() {
    m_panel->hide();
}

bool DatePeriodPicker::calendarOpen() const {
    return m_panel->isVisible();
}

void DatePeriodPicker::pick(const QDate& date) {
    field(m_field)->setText(date.toString(kFormat));
    // Hidden directly, so calendarClosed is not sent for a choice. The text is already set when
    // the signal goes out, so a receiver can read it through text or date.
    m_panel->hide();
    emit datePicked(m_field, date);
}

void DatePeriodPicker::setMarked(bool marked, const QColor& colour) {
    for (QLineEdit* e : {m_from, m_to})
        TouchStyle::markField(e, marked ? colour : QColor());
}

void DatePeriodPicker::setTouchSizes(int touch, int rowHeight) {
    for (QLineEdit* e : {m_from, m_to})
        e->setMinimumHeight(touch);
    // Seven day columns, and seven rows for the weekday names and six weeks, plus the navigation
    // bar: touch 48 and rowHeight 40 give 336 by 328.
    m_calendar->setMinimumSize(7 * touch, 7 * rowHeight + touch);
    m_calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QToolButton { min-height: %1px; min-width: %1px; }")
            .arg(touch));
    m_panel->adjustSize();
}

bool DatePeriodPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == m_from || watched == m_to)) {
        openCalendar(watched == m_from ? Field::From : Field::To);
        // Consumed, so the line edit does not handle the press itself.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
