#include "ReceiptHistoryWindow.h"

#include "Clock.h"
#include "Session.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Widths are given in twips (1/1440 inch); at 96 dpi 15 twips make a pixel.
int px(int twips) {
    return twips / 15;
}

QLabel* label(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAccessibleName(text.trimmed().isEmpty() ? name : text);
    return l;
}

QPushButton* button(const QString& text, const QString& name, const QString& accessible,
                    QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    b->setMinimumHeight(36); // touch screens
    return b;
}

QLineEdit* box(const QString& name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
}
} // namespace

QColor ReceiptHistoryWindow::markColor() {
    // 12632319 = &HC0C0FF: blue C0, green C0, red FF.
    const int v = 12632319;
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

ReceiptHistoryWindow::ReceiptHistoryWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_session(session),
      m_history(session) {
    setObjectName(QStringLiteral("frmBonHistorie"));
    setWindowTitle(QStringLiteral("Bon-Historie"));
    setAccessibleName(QStringLiteral("Bon-Historie"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The scan box takes a scanner's input; it sits outside the visible area but keeps the
    // focus, so a scan never lands in another field.
    m_scan = box(QStringLiteral("txtScan"), QStringLiteral("Barcode scannen"), this);
    m_scan->setGeometry(-400, -400, 100, 20);
    m_scan->installEventFilter(this);

    // Number area.
    auto* numberArea = new QFrame(this);
    numberArea->setObjectName(QStringLiteral("fraBonNr"));
    numberArea->setFrameShape(QFrame::StyledPanel);
    auto* na = new QGridLayout(numberArea);
    na->addWidget(label(QStringLiteral("Bon-Nr.:"), QStringLiteral("lblBonNr"), numberArea), 0, 0);
    m_number = box(QStringLiteral("txtBonNr"), QStringLiteral("Bon-Nr."), numberArea);
    na->addWidget(m_number, 0, 1);
    na->addWidget(
        label(QStringLiteral("Serien-Nr. / Code:"), QStringLiteral("lblCode"), numberArea), 1, 0);
    m_code = box(QStringLiteral("txtCode"), QStringLiteral("Serien-Nr. / Code"), numberArea);
    na->addWidget(m_code, 1, 1);
    m_search = button(QStringLiteral("suchen..."), QStringLiteral("cmdSuchen"),
                      QStringLiteral("suchen nach Bon-Nr. oder Code"), numberArea);
    na->addWidget(m_search, 0, 2, 2, 1);

    // Date area.
    auto* dateArea = new QFrame(this);
    dateArea->setObjectName(QStringLiteral("fraDatum"));
    dateArea->setFrameShape(QFrame::StyledPanel);
    auto* da = new QGridLayout(dateArea);
    da->addWidget(label(QStringLiteral("von"), QStringLiteral("lblVon"), dateArea), 0, 0);
    m_from = box(QStringLiteral("txtVon"), QStringLiteral("von"), dateArea);
    m_from->setReadOnly(true);
    m_from->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_from->installEventFilter(this);
    da->addWidget(m_from, 0, 1);
    da->addWidget(label(QStringLiteral("bis"), QStringLiteral("lblBis"), dateArea), 0, 2);
    m_to = box(QStringLiteral("txtBis"), QStringLiteral("bis"), dateArea);
    m_to->setReadOnly(true);
    m_to->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_to->installEventFilter(this);
    da->addWidget(m_to, 0, 3);
    m_dateSearch = button(QStringLiteral("suchen..."), QStringLiteral("cmdDatumSuchen"),
                          QStringLiteral("suchen nach Datum"), dateArea);
    da->addWidget(m_dateSearch, 0, 4);

    auto* top = new QHBoxLayout;
    top->addWidget(numberArea, 1);
    top->addWidget(dateArea, 1);

    // Receipt list.
    m_receiptList = new QTableView(this);
    m_receiptList->setObjectName(QStringLiteral("lvBons"));
    m_receiptList->setAccessibleName(QStringLiteral("Bons"));
    m_receiptList->setModel(&m_history.receipts());
    m_receiptList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_receiptList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_receiptList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_receiptList->verticalHeader()->hide();
    for (int c = 0; c < ReceiptHistoryModel::ColumnCount; ++c)
        m_receiptList->setColumnHidden(c, !ReceiptHistoryModel::isVisibleColumn(c));
    const QFontMetrics fm = m_receiptList->fontMetrics();
    const int dateWidth = qMax(px(1125), fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 16);
    const int totalWidth = qMax(px(1125), fm.horizontalAdvance(QStringLiteral("0.000,00")) + 16);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Number, px(1050));
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Date, dateWidth);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Total, totalWidth);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Payment, px(1890));
    m_receiptList->horizontalHeader()->setStretchLastSection(true);
    m_receiptList->setMinimumWidth(px(1050 + 1890) + dateWidth + totalWidth + 24);

    // Details frame.
    m_details = new QFrame(this);
    m_details->setObjectName(QStringLiteral("fraDetails"));
    m_details->setAccessibleName(QStringLiteral("Bon-Details"));
    m_details->setFrameShape(QFrame::StyledPanel);
    auto* dl = new QVBoxLayout(m_details);
    auto* head = new QGridLayout;
    m_detNumber = label(QString(), QStringLiteral("lblDetBonNr"), m_details);
    m_detNumber->setAccessibleName(QStringLiteral("Bon-Nr."));
    QFont big = m_detNumber->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_detNumber->setFont(big);
    m_detDate = label(QString(), QStringLiteral("lblDetDatum"), m_details);
    m_detDate->setAccessibleName(QStringLiteral("Datum"));
    m_detTime = label(QString(), QStringLiteral("lblDetZeit"), m_details);
    m_detTime->setAccessibleName(QStringLiteral("Zeit"));
    m_detOperator = label(QString(), QStringLiteral("lblDetBediener"), m_details);
    m_detOperator->setAccessibleName(QStringLiteral("Bediener"));
    m_detTotal = label(QString(), QStringLiteral("lblDetSumme"), m_details);
    m_detTotal->setAccessibleName(QStringLiteral("Summe"));
    m_detCustomer = label(QString(), QStringLiteral("lblDetKunde"), m_details);
    m_detCustomer->setAccessibleName(QStringLiteral("Kunden-Nr."));
    head->addWidget(m_detNumber, 0, 0);
    head->addWidget(m_detDate, 0, 1);
    head->addWidget(m_detTime, 0, 2);
    head->addWidget(m_detOperator, 1, 0);
    head->addWidget(m_detTotal, 1, 1);
    head->addWidget(m_detCustomer, 1, 2);
    dl->addLayout(head);
    m_lineList = new QTableView(m_details);
    m_lineList->setObjectName(QStringLiteral("lvWaren"));
    m_lineList->setAccessibleName(QStringLiteral("Bon-Zeilen"));
    m_lineList->setModel(&m_linesModel);
    m_lineList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineList->verticalHeader()->hide();
    for (int c = 0; c < LineRecord::CellCount; ++c)
        m_lineList->setColumnHidden(c, !HistoryLinesModel::isVisibleColumn(c));
    m_lineList->setColumnWidth(LineRecord::Name, px(3600));
    m_lineList->setColumnWidth(LineRecord::Quantity, px(855));
    m_lineList->setColumnWidth(LineRecord::LineTotal, px(900));
    m_lineList->setMinimumWidth(px(3600 + 855 + 900) + 24);
    m_lineList->horizontalHeader()->setSectionResizeMode(LineRecord::Name, QHeaderView::Stretch);
    dl->addWidget(m_lineList, 1);
    auto* buttons = new QHBoxLayout;
    m_print = button(QStringLiteral("Bon drucken"), QStringLiteral("cmdDrucken"),
                     QStringLiteral("Bon drucken"), m_details);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    dl->addLayout(buttons);

    m_error = label(QString(), QStringLiteral("lblFehler"), this);
    m_error->setAccessibleName(QStringLiteral("Hinweis"));
    QPalette ep = m_error->palette();
    ep.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(ep);
    QFont ef = m_error->font();
    ef.setBold(true);
    m_error->setFont(ef);

    m_close = button(QStringLiteral("beenden"), QStringLiteral("cmdBeenden"),
                     QStringLiteral("beenden"), this);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_receiptList, 0);
    auto* right = new QVBoxLayout;
    right->addWidget(m_details, 1);
    right->addWidget(m_error);
    middle->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_close);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    // Calendar panel, opened under the "von" or "bis" box.
    m_calendarPanel = new QFrame(this);
    m_calendarPanel->setObjectName(QStringLiteral("pbKalender"));
    m_calendarPanel->setAccessibleName(QStringLiteral("Kalender"));
    m_calendarPanel->setFrameShape(QFrame::Box);
    m_calendarPanel->setAutoFillBackground(true);
    auto* cl = new QVBoxLayout(m_calendarPanel);
    cl->setContentsMargins(2, 2, 2, 2);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto* calendarClose = button(QStringLiteral("X"), QStringLiteral("cmdKalenderSchliessen"),
                                 QStringLiteral("Kalender schließen"), m_calendarPanel);
    calendarClose->setFixedWidth(28);
    closeRow->addWidget(calendarClose);
    cl->addLayout(closeRow);
    m_calendar = new QCalendarWidget(m_calendarPanel);
    m_calendar->setObjectName(QStringLiteral("calDatum"));
    m_calendar->setAccessibleName(QStringLiteral("Datum wählen"));
    m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cl->addWidget(m_calendar);
    m_calendarPanel->adjustSize();
    m_calendarPanel->hide();

    connect(m_search, &QPushButton::clicked, this, [this] {
        onSearch();
        focusScanBox();
    });
    connect(m_dateSearch, &QPushButton::clicked, this, &ReceiptHistoryWindow::onDateSearch);
    connect(m_number, &QLineEdit::textEdited, this, &ReceiptHistoryWindow::onNumberEdited);
    connect(m_code, &QLineEdit::textEdited, this, [this] {
        m_history.clearBoxMarks();
        render();
    });
    connect(m_receiptList, &QTableView::clicked, this, &ReceiptHistoryWindow::onRowClicked);
    connect(m_print, &QPushButton::clicked, this, &ReceiptHistoryWindow::onReprint);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(calendarClose, &QPushButton::clicked, m_calendarPanel, &QWidget::hide);
    connect(m_calendar, &QCalendarWidget::clicked, this, &ReceiptHistoryWindow::onDatePicked);
    connect(m_calendar, &QCalendarWidget::activated, this, &ReceiptHistoryWindow::onDatePicked);
    for (QLineEdit* e : {m_number, m_code}) {
        e->installEventFilter(this);
    }

    resize(px(1050 + 1125 + 1125 + 1890 + 3600 + 855 + 900) + 120, 560);
    m_history.open();
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::focusScanBox() {
    m_scan->setFocus(Qt::OtherFocusReason);
}

void ReceiptHistoryWindow::mark(QLineEdit* e, bool marked) {
    e->setStyleSheet(
        marked ? QStringLiteral("QLineEdit { background-color: %1; }").arg(markColor().name())
               : QString());
}

void ReceiptHistoryWindow::render() {
    m_receiptList->setVisible(m_history.listVisible());
    m_details->setVisible(m_history.detailsVisible());
    m_error->setVisible(m_history.errorVisible());
    m_error->setText(m_history.errorText());
    const ReceiptHistory::Details& d = m_history.details();
    m_detNumber->setText(d.number);
    m_detDate->setText(d.date);
    m_detTime->setText(d.time);
    m_detOperator->setText(d.operatorText);
    m_detTotal->setText(d.total);
    m_detCustomer->setText(d.customer);
    m_linesModel.setLines(m_history.lines());
    mark(m_number, m_history.boxesMarked());
    mark(m_code, m_history.boxesMarked());
    mark(m_from, m_history.datesMarked());
    mark(m_to, m_history.datesMarked());
}

void ReceiptHistoryWindow::onSearch() {
    m_history.search(m_number->text(), m_code->text());
    render();
}

void ReceiptHistoryWindow::onEnter(QObject* source) {
    if (source == m_scan && ReceiptHistory::isScan(m_scan->text())) {
        m_history.scan(m_scan->text());
        m_number->setText(m_history.rememberedNumber());
        m_scan->clear();
        render();
        return;
    }
    m_scan->clear();
    onSearch();
}

void ReceiptHistoryWindow::showScannedVoucher(const QString& code) {
    m_scan->setText(code);
    onEnter(m_scan);
    focusScanBox();
}

void ReceiptHistoryWindow::onNumberEdited(const QString& text) {
    m_history.clearBoxMarks();
    if (ReceiptHistory::isScan(text))
        m_number->setText(m_history.numberFromScan(text));
    render();
}

void ReceiptHistoryWindow::onDateSearch() {
    m_calendarPanel->hide();
    m_history.searchDates(m_from->text(), m_to->text());
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::onRowClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    m_history.showRow(index.row());
    render();
}

void ReceiptHistoryWindow::onReprint() {
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    m_history.reprint();
    unsetCursor();
    setEnabled(true);
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::openCalendar(bool forFrom) {
    m_calendarForFrom = forFrom;
    QLineEdit* target = forFrom ? m_from : m_to;
    const QPoint under = target->mapTo(this, QPoint(0, target->height()));
    m_calendar->setSelectedDate(m_session.clock ? m_session.clock->now().date()
                                                : QDate::currentDate());
    m_calendarPanel->adjustSize();
    int x = under.x();
    if (x + m_calendarPanel->width() > width())
        x = qMax(0, width() - m_calendarPanel->width());
    m_calendarPanel->move(x, under.y());
    m_calendarPanel->show();
    m_calendarPanel->raise();
    m_calendar->setFocus();
}

void ReceiptHistoryWindow::onDatePicked(const QDate& date) {
    QLineEdit* target = m_calendarForFrom ? m_from : m_to;
    target->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    m_history.pickDate(m_calendarForFrom, date);
    m_calendarPanel->hide();
    render();
}

bool ReceiptHistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_from || watched == m_to) {
            openCalendar(watched == m_from);
            return true;
        }
        if (watched == m_number || watched == m_code) {
            m_history.clearBoxMarks();
            render();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (watched == m_scan || watched == m_number || watched == m_code)) {
            onEnter(watched);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReceiptHistoryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onEnter(nullptr);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReceiptHistoryWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}
