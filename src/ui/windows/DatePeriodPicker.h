#pragma once
#include <QDate>
#include <QFrame>

#include <functional>

class QCalendarWidget;
class QGridLayout;
class QLineEdit;
class QPushButton;

// A period chosen with a finger: the fields "von" over "bis" (filled from the calendar only)
// and a calendar that opens under the field tapped, over the window that holds the panel.
// Choosing a day fills the field and closes the calendar; "X" closes it without a choice.
// The fields never take the focus, so a window's scan box keeps it.
class DatePeriodPicker : public QFrame {
    Q_OBJECT
public:
    enum class Field { From, To };

    // host: the window the calendar opens over; the panel is placed into it by its layout.
    explicit DatePeriodPicker(QWidget* host);

    QLineEdit* field(Field which) const;
    // The text of a field ("TT.MM.JJJJ", empty until a day is chosen) and its day.
    QString text(Field which) const;
    QDate date(Field which) const;

    // A button beside the fields ("suchen..."), as high as both.
    void addButton(QPushButton* button);
    // The day the calendar shows first (today by the program's clock).
    void setToday(std::function<QDate()> today);

    void openCalendar(Field which);
    void closeCalendar();
    bool calendarOpen() const;
    // The day chosen for the field the calendar was opened for.
    void pick(const QDate& date);

    // Both fields light red (or normal again with false).
    void setMarked(bool marked, const QColor& colour);
    // Fields, days and the month buttons at least touch pixels high.
    void setTouchSizes(int touch, int rowHeight);

signals:
    void datePicked(DatePeriodPicker::Field field, const QDate& date);
    void calendarOpened();
    // Closed with "X", without a choice.
    void calendarClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    QGridLayout* m_grid = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QFrame* m_panel = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    Field m_field = Field::From;
    std::function<QDate()> m_today;
};
