/*
 * Touch window that finds receipts by number, code, date or scan, shows the hits beside the
 * details of one receipt, and reprints or previews it. What is found and shown lives in m_history:
 * a handler lets it do the work, mostly through lookUp, and render then copies its state into the
 * widgets. Most handlers end by giving the focus back to the hidden scan box, so the next scan is
 * caught. Sizes and fonts are set apart from this in fitToScale, which runs once in the
 * constructor and again when placeOver settles on another scale.
 */
#include "register/windows/ReceiptHistoryWindow.h"

#include "foundation/ConnectionMonitor.h"

#include "foundation/Clock.h"
#include "foundation/ScreenKeyboard.h"
#include "foundation/Session.h"
#include "printing/PrinterSlot.h"
#include "printing/windows/ReceiptPreviewWidget.h"
#include "ui/Twips.h"
#include "ui/WindowsColour.h"
#include "ui/windows/DatePeriodPicker.h"
#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The window is used with a finger on the register's touch screen.
constexpr int kTouchHeight = 48;
constexpr int kRowHeight = 40;
// The size at scale 1.0. placeOver multiplies it, so at scale 1.5 the window may grow to 1200 x
// 900.
const QSize kMaxSize(800, 600);

// A caption. Labels that show values get no fixed accessible name: theirs is the text shown.
QLabel* label(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A label showing a value; what it stands for is its accessible description.
QLabel* valueLabel(const QString& name, const QString& meaning, QWidget* parent) {
    auto* l = label(QString(), name, parent);
    l->setAccessibleDescription(meaning);
    return l;
}

// Touch buttons never take the focus away from the scan box.
QPushButton* button(const QString& text, const QString& name, const QString& accessible,
                    QWidget* parent) {
    return makeTouchButton(text, name, accessible, parent);
}

QLineEdit* box(const QString& name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
}

QTableView* list(const QString& name, const QString& accessible, QWidget* parent) {
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setAccessibleName(accessible);
    // A tapped row must not keep the focus: the next scan goes to the scan box.
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->setWordWrap(false);
    return v;
}

QFrame* area(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}
} // namespace

// One colour for the two boxes and the date fields, so that render marks both kinds of input
// alike.
QColor ReceiptHistoryWindow::markColor() {
    return WindowsColour::fromNumber(12632319);
}

ReceiptHistoryWindow::ReceiptHistoryWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_session(session), m_history(session) {
    setObjectName(QStringLiteral("frmBonHistorie"));
    setWindowTitle(QStringLiteral("Bon-Historie"));
    setAccessibleName(QStringLiteral("Bon-Historie"));
    // Closing deletes the window, so it must be created on the heap, and whoever keeps a pointer
    // to it has to drop that pointer when closed() is emitted.
    setAttribute(Qt::WA_DeleteOnClose);

    // The scan box takes a scanner's input; it sits outside the visible area but keeps the
    // focus, so a scan never lands in another field.
    m_scan = box(QStringLiteral("txtScan"), QStringLiteral("Barcode scannen"), this);
    m_scan->setGeometry(-400, -400, 100, 20);
    // Lets eventFilter take Return and Escape before the line edit handles them.
    m_scan->installEventFilter(this);

    m_title = label(QStringLiteral("Bon-Historie"), QStringLiteral("lblTitel"), this);

    // Number area.
    auto* numberArea = area(QStringLiteral("fraBonNr"), this);
    auto* na = new QGridLayout(numberArea);
    na->setContentsMargins(6, 6, 6, 6);
    na->addWidget(label(QStringLiteral("Bon-Nr.:"), QStringLiteral("lblBonNr"), numberArea), 0, 0);
    m_number = box(QStringLiteral("txtBonNr"), QStringLiteral("Bon-Nr."), numberArea);
    na->addWidget(m_number, 0, 1);
    na->addWidget(
        label(QStringLiteral("Serien-Nr. / Code:"), QStringLiteral("lblCode"), numberArea), 1, 0);
    m_code = box(QStringLiteral("txtCode"), QStringLiteral("Serien-Nr. / Code"), numberArea);
    na->addWidget(m_code, 1, 1);
    m_search = button(QStringLiteral("suchen..."), QStringLiteral("cmdSuchen"),
                      QStringLiteral("suchen nach Bon-Nr. oder Code"), numberArea);
    // Spans both rows because one search uses the number and the code together.
    na->addWidget(m_search, 0, 2, 2, 1);
    na->setColumnStretch(1, 1);

    // Date area: "von" over "bis", so that both areas fit side by side.
    m_dates = new DatePeriodPicker(this);
    m_dates->setObjectName(QStringLiteral("fraDatum"));
    // Passed as a function and not as a fixed date, so that it can be asked again after midnight.
    // The session's clock, where there is one, takes precedence over the system date.
    m_dates->setToday(
        [this] { return m_session.clock ? m_session.clock->now().date() : QDate::currentDate(); });
    m_dateSearch = button(QStringLiteral("suchen..."), QStringLiteral("cmdDatumSuchen"),
                          QStringLiteral("suchen nach Datum"), m_dates);
    m_dates->addButton(m_dateSearch);

    auto* top = new QHBoxLayout;
    top->addWidget(numberArea, 3);
    top->addWidget(m_dates, 2);

    // Receipt list.
    m_receiptList = list(QStringLiteral("lvBons"), QStringLiteral("Bons"), this);
    // The model has to be set before the loop below: a view without a model has no columns, and
    // hiding them would have no effect.
    m_receiptList->setModel(&m_history.receipts());
    for (int c = 0; c < ReceiptHistoryModel::ColumnCount; ++c)
        m_receiptList->setColumnHidden(c, !ReceiptHistoryModel::isVisibleColumn(c));
    m_receiptList->horizontalHeader()->setStretchLastSection(true);

    // Details frame.
    m_details = area(QStringLiteral("fraDetails"), this);
    m_details->setAccessibleName(QStringLiteral("Bon-Details"));
    auto* dl = new QVBoxLayout(m_details);
    dl->setContentsMargins(6, 6, 6, 6);
    auto* head = new QGridLayout;
    m_detNumber = valueLabel(QStringLiteral("lblDetBonNr"), QStringLiteral("Bon-Nr."), m_details);
    m_detDate = valueLabel(QStringLiteral("lblDetDatum"), QStringLiteral("Datum"), m_details);
    m_detTime = valueLabel(QStringLiteral("lblDetZeit"), QStringLiteral("Zeit"), m_details);
    m_detOperator =
        valueLabel(QStringLiteral("lblDetBediener"), QStringLiteral("Bediener"), m_details);
    m_detTotal = valueLabel(QStringLiteral("lblDetSumme"), QStringLiteral("Summe"), m_details);
    m_detCustomer =
        valueLabel(QStringLiteral("lblDetKunde"), QStringLiteral("Kunden-Nr."), m_details);
    head->addWidget(m_detNumber, 0, 0);
    head->addWidget(m_detDate, 0, 1);
    head->addWidget(m_detTime, 0, 2);
    head->addWidget(m_detOperator, 1, 0);
    head->addWidget(m_detTotal, 1, 1);
    head->addWidget(m_detCustomer, 1, 2);
    dl->addLayout(head);
    m_lineList = list(QStringLiteral("lvWaren"), QStringLiteral("Bon-Zeilen"), m_details);
    m_lineList->setModel(&m_linesModel);
    for (int c = 0; c < LineRecord::CellCount; ++c)
        m_lineList->setColumnHidden(c, !HistoryLinesModel::isVisibleColumn(c));
    // The name takes whatever width is left over; the quantity and line total columns get theirs
    // in fitToScale.
    m_lineList->horizontalHeader()->setSectionResizeMode(LineRecord::Name, QHeaderView::Stretch);
    dl->addWidget(m_lineList, 1);
    m_print = button(QStringLiteral("Bon drucken"), QStringLiteral("cmdDrucken"),
                     QStringLiteral("Bon drucken"), m_details);
    m_preview = button(QStringLiteral("Vorschau"), QStringLiteral("cmdVorschau"),
                       QStringLiteral("Bonvorschau"), m_details);
    auto* printRow = new QHBoxLayout;
    printRow->addWidget(m_print);
    printRow->addWidget(m_preview);
    printRow->addStretch(1);
    dl->addLayout(printRow);

    m_error = valueLabel(QStringLiteral("lblFehler"), QStringLiteral("Hinweis"), this);
    m_error->setWordWrap(true);
    QPalette ep = m_error->palette();
    ep.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(ep);

    m_close = button(QStringLiteral("beenden"), QStringLiteral("cmdBeenden"),
                     QStringLiteral("beenden"), this);
    m_keyboard = button(QStringLiteral("Tastatur"), QStringLiteral("cmdTastatur"),
                        QStringLiteral("Tastatur"), this);
    // The click handler further down uses m_session.keyboard without testing it and relies on this
    // button being hidden when there is no keyboard.
    m_keyboard->setVisible(m_session.keyboard != nullptr);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_receiptList, 0);
    middle->addWidget(m_details, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_error, 1);
    bottom->addStretch(0);
    bottom->addWidget(m_keyboard);
    bottom->addWidget(m_close);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 6, 8, 8);
    main->addWidget(m_title);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addLayout(bottom);

    connect(m_search, &QPushButton::clicked, this, [this] {
        onSearch();
        focusScanBox();
    });
    connect(m_dateSearch, &QPushButton::clicked, this, &ReceiptHistoryWindow::onDateSearch);
    // textEdited is emitted for typing only, not for setText(). The number that onEnter or
    // onNumberEdited writes into the box therefore neither starts this handler again nor clears
    // the marks.
    connect(m_number, &QLineEdit::textEdited, this, &ReceiptHistoryWindow::onNumberEdited);
    connect(m_code, &QLineEdit::textEdited, this, [this] {
        m_history.clearBoxMarks();
        render();
    });
    connect(m_receiptList, &QTableView::clicked, this, &ReceiptHistoryWindow::onRowClicked);
    connect(m_print, &QPushButton::clicked, this, &ReceiptHistoryWindow::onReprint);
    connect(m_preview, &QPushButton::clicked, this, &ReceiptHistoryWindow::onPreview);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // A scan while the calendar is open still reaches the scan box.
    connect(m_dates, &DatePeriodPicker::calendarOpened, this, [this] { focusScanBox(); });
    connect(m_dates, &DatePeriodPicker::calendarClosed, this, [this] { focusScanBox(); });
    connect(m_dates, &DatePeriodPicker::datePicked, this, &ReceiptHistoryWindow::onDatePicked);
    connect(m_keyboard, &QPushButton::clicked, this, [this] {
        // No longer top-most, so that the keyboard comes above the history.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        // Changing a window flag hides a visible window, so it has to be shown again.
        show();
        m_session.keyboard->openFor(m_number, frameGeometry());
    });
    // In these boxes the filter also watches for a mouse press, which clears the marks.
    for (QLineEdit* e : {m_number, m_code}) {
        e->installEventFilter(this);
    }

    // Runs after all widgets exist, because it searches the children for buttons, and sets
    // m_scale, which placeOver compares against. The first lookup follows, and render then shows
    // its outcome, even if the lookup did not succeed.
    fitToScale(1.0);
    resize(kMaxSize);
    lookUp([this] { m_history.open(); });
    render();
    focusScanBox();
}

// Sets fonts, touch sizes and column widths for an absolute scale. Each call starts from the
// application font and the unscaled constants, not from the current state, so going from 1.0 to
// 1.5 and back to 1.0 does not pile up factors.
void ReceiptHistoryWindow::fitToScale(double scale) {
    m_scale = scale;
    auto sc = [scale](int pixels) { return qRound(pixels * scale); };
    // Read at arm's length on the touch screen.
    QFont f = QApplication::font(this);
    // At least 11 points before scaling: at scale 1.5 a 9 point font becomes 16.5 and a 12 point
    // font 18. A font defined in pixels reports -1 here and so also starts from 11.
    f.setPointSizeF(qMax(f.pointSizeF(), 11.0) * scale);
    setFont(f);
    QFont bold = f;
    bold.setBold(true);
    m_error->setFont(bold);
    bold.setPointSizeF(f.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_detNumber->setFont(bold);

    const int touch = sc(kTouchHeight);
    // The search covers all levels, so buttons inside the number area, the details frame and the
    // date picker are included. A button added after this call would keep its own minimum size
    // until the next one.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumSize(touch, touch);
    for (QLineEdit* e : {m_number, m_code})
        e->setMinimumHeight(touch);
    // Days and the month buttons a finger can hit.
    m_dates->setTouchSizes(touch, sc(kRowHeight));
    m_close->setMinimumWidth(sc(200));

    for (QTableView* v : {m_receiptList, m_lineList}) {
        v->horizontalHeader()->setFont(f);
        v->horizontalHeader()->setHighlightSections(false);
    }

    const QFontMetrics fm(f);
    // Designed column widths (in twips), wider where the type has grown.
    const Twips twips = Twips::of(*this, scale);
    // Takes the larger of the designed width and the sample text plus 16 scaled pixels. If the
    // design comes to 70 pixels and the sample measures 66, the column gets 66 + 16 = 82.
    auto fitting = [&](int designed, const char* widest) {
        return qMax(twips.toPixels(designed), fm.horizontalAdvance(QLatin1String(widest)) + sc(16));
    };
    const int numberWidth = fitting(1050, "000000");
    const int dateWidth = fitting(1125, "00.00.0000");
    const int totalWidth = fitting(1125, "0.000,00");
    const int paymentWidth = fitting(1260, "Entnahme (Bar)");
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Number, numberWidth);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Date, dateWidth);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Total, totalWidth);
    m_receiptList->setColumnWidth(ReceiptHistoryModel::Payment, paymentWidth);
    // Room for all four columns plus 24 scaled pixels. The list has stretch 0 beside the details'
    // stretch 1, so without this minimum the details could squeeze it.
    m_receiptList->setMinimumWidth(numberWidth + dateWidth + totalWidth + paymentWidth + sc(24));
    m_receiptList->verticalHeader()->setDefaultSectionSize(qMax(sc(kRowHeight), fm.height() + 8));

    const int quantityWidth = fitting(855, "Menge");
    const int priceWidth = fitting(900, "000,00");
    m_lineList->setColumnWidth(LineRecord::Quantity, quantityWidth);
    m_lineList->setColumnWidth(LineRecord::LineTotal, priceWidth);
    // The 2400 twips are kept for the name column, which has no width of its own because it
    // stretches.
    m_lineList->setMinimumWidth(twips.toPixels(2400) + quantityWidth + priceWidth + sc(24));
    // No handler reacts to a tap on these rows, so they follow the height of the type and not the
    // touch height used for the receipt list.
    m_lineList->verticalHeader()->setDefaultSectionSize(fm.height() + sc(12));
}

void ReceiptHistoryWindow::placeOver(const QRect& area, double scale) {
    // As large as the register's type asks for, but never larger than the area it covers or
    // the screen: on a small screen the window takes the screen.
    QRect room = area;
    if (QScreen* s = screen())
        room = room.intersected(s->availableGeometry());
    // The area may lie wholly outside the screen's usable part; the intersection is then empty and
    // would give a scale of zero.
    if (room.isEmpty())
        room = area;
    const double fits =
        qMin(double(room.width()) / kMaxSize.width(), double(room.height()) / kMaxSize.height());
    // The scale never drops below 1.0; a small room cuts the size instead. With a room of 1200 x
    // 750 and a scale of 1.4, fits is min(1.5, 1.25), so the window gets 1000 x 750. With 640 x
    // 480, fits is 0.8, the scale stays 1.0 and boundedTo cuts 800 x 600 down to 640 x 480.
    const double s = qMax(1.0, qMin(scale, fits));
    if (!qFuzzyCompare(s, m_scale))
        fitToScale(s);
    const QSize size =
        QSize(qRound(kMaxSize.width() * s), qRound(kMaxSize.height() * s)).boundedTo(room.size());
    resize(size.expandedTo(QSize(1, 1)));
    // The size is read back because the layout's minimum size can make the window larger than
    // requested; centring has to use the real one.
    QRect r(QPoint(), this->size());
    r.moveCenter(area.center());
    move(r.topLeft());
}

void ReceiptHistoryWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Without a window frame the border shows where the window ends over the register.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    // A line two pixels wide is centred on the rectangle's edge, so the rectangle is drawn one
    // pixel further in to keep the whole line inside the window.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ReceiptHistoryWindow::focusScanBox() {
    m_scan->setFocus(Qt::OtherFocusReason);
}

void ReceiptHistoryWindow::mark(QLineEdit* e, bool marked) {
    TouchStyle::markField(e, marked ? markColor() : QColor());
}

// Copies the state of m_history into the widgets and looks nothing up itself. A handler that
// changes that state has to call it afterwards, or the window goes on showing the old one.
void ReceiptHistoryWindow::render() {
    // A span stays in the view when the rows change. Without clearing it, the one set for an empty
    // result would later cover the cells of a real receipt.
    m_receiptList->clearSpans();
    if (m_history.receipts().isNoData())
        m_receiptList->setSpan(0, ReceiptHistoryModel::Date, 1, 2);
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
    m_dates->setMarked(m_history.datesMarked(), markColor());
}

// Runs a database lookup, through the connection monitor if the session has one. The work may be
// run a second time, so it must be repeatable, and callers pass locals by reference, so it must be
// finished on return. Nothing tells the caller whether it succeeded; handlers simply render what
// m_history then holds.
void ReceiptHistoryWindow::lookUp(const std::function<void()>& work) {
    // A database that went away is reached again once, or named in one message; the list
    // shown stays until a lookup succeeds.
    if (m_session.connection)
        m_session.connection->read(work);
    else
        work();
}

// Leaves the focus alone; the search button's handler and onEnter both return it to the scan box
// themselves.
void ReceiptHistoryWindow::onSearch() {
    lookUp([this] { m_history.search(m_number->text(), m_code->text()); });
    render();
}

// Return has two meanings. Only a scan box holding something isScan accepts is treated as a scan;
// Return in another box, a null source from keyPressEvent or a shorter text in the scan box starts
// the ordinary search with the number and code boxes.
void ReceiptHistoryWindow::onEnter(QObject* source) {
    if (source == m_scan && ReceiptHistory::isScan(m_scan->text())) {
        lookUp([this] { m_history.scan(m_scan->text()); });
        m_number->setText(m_history.rememberedNumber());
        // Cleared only after the lookup, which reads the box when it runs, possibly twice. Left in
        // place, the text would be joined to the next scan.
        m_scan->clear();
        render();
        focusScanBox();
        return;
    }
    m_scan->clear();
    onSearch();
    focusScanBox();
}

// Takes the same path as a real scan by filling the scan box first. A code that isScan rejects is
// therefore dropped, and the ordinary search runs instead.
void ReceiptHistoryWindow::showScannedVoucher(const QString& code) {
    m_scan->setText(code);
    onEnter(m_scan);
    focusScanBox();
}

// Handles a barcode that lands in the number box: once the text counts as a scan, it is replaced
// by the receipt number found for it. The focus stays here, since the operator may still be
// typing.
void ReceiptHistoryWindow::onNumberEdited(const QString& text) {
    m_history.clearBoxMarks();
    if (ReceiptHistory::isScan(text))
        lookUp([this, &text] { m_number->setText(m_history.numberFromScan(text)); });
    render();
}

void ReceiptHistoryWindow::onDateSearch() {
    // Closed before the lookup, so that the calendar is not left open over the result.
    m_dates->closeCalendar();
    lookUp([this] {
        m_history.searchDates(m_dates->text(DatePeriodPicker::Field::From),
                              m_dates->text(DatePeriodPicker::Field::To));
    });
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::onRowClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // The view sits directly on the history's model with no sorting in between, so the row tapped
    // is the row showRow expects.
    lookUp([this, &index] { m_history.showRow(index.row()); });
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::onReprint() {
    // While disabled, the window takes no second tap on the print button. This also takes the
    // focus from the scan box, and a disabled widget cannot receive it, so focusScanBox has to
    // come after setEnabled(true).
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Printing is no lookup: it is not repeated on its own.
    if (m_session.connection)
        m_session.connection->run([this] { m_history.reprint(); });
    else
        m_history.reprint();
    unsetCursor();
    setEnabled(true);
    render();
    focusScanBox();
}

void ReceiptHistoryWindow::onPreview() {
    int slot = 1;
    QByteArray document;
    lookUp([this, &document, &slot] { document = m_history.previewDocument(&slot); });
    // An empty document, whether from a failed lookup or because there is nothing to show, opens
    // no dialog.
    if (!document.isEmpty()) {
        // The slot was filled in by previewDocument, so the preview is as wide as that printer's
        // separator line; 42 columns are used when no positive length is set.
        const int columns = LoadPrinterSlot(*m_session.settings, slot).separatorLength();
        auto* dialog = new ReceiptPreviewDialog(document, columns > 0 ? columns : 42,
                                                QStringLiteral("Bonvorschau"), this);
        dialog->show();
    }
    focusScanBox();
}

void ReceiptHistoryWindow::onDatePicked(DatePeriodPicker::Field field, const QDate& date) {
    lookUp(
        [this, field, &date] { m_history.pickDate(field == DatePeriodPicker::Field::From, date); });
    render();
    focusScanBox();
}

bool ReceiptHistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    // The press is only observed and still reaches the box, so the cursor is placed as usual.
    if (event->type() == QEvent::MouseButtonPress) {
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
            // Consuming the key matters: a line edit passes Return on to its parent, and
            // keyPressEvent would then run onEnter a second time.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that no box has consumed, for example when the focus is elsewhere in the window.
// The null source makes Return an ordinary search.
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

// Reached from the close button and from Escape alike. The signal goes out while the window still
// exists; its deletion follows once the event has been accepted.
void ReceiptHistoryWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}
