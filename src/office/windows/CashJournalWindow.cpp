/*
 * Shows the cash journal for a period and an operator, and prints, exports or reprints receipts
 * from it. The window holds the widgets, while m_journal supplies the table's model, the totals
 * and the chosen line. Searching and sorting take the same path: busy on, the work through lookUp,
 * showLoaded to refresh what surrounds the table, busy off. The period panel only writes text into
 * the two date fields and then starts a normal search. Calls of busy have to come in pairs on
 * every way out of a method.
 */
#include "office/windows/CashJournalWindow.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/DateFormats.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "office/windows/FillOperatorCombo.h"
#include "office/windows/HandCursor.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"
#include "printing/windows/PrintListGrid.h"
#include "printing/windows/SelectPagePrinter.h"
#include "ui/Twips.h"
#include "ui/windows/DatePeriodPicker.h"
#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
// Designed column widths in twips; the last two columns are hidden.
constexpr int kWidths[] = {1700, 1400, 1700, 850, 700, 700, 850, 1080, 780, 850, 0, 0};

const QString kChoose = QStringLiteral("  --   Wählen Sie bitte aus   --");
const QString kAll = QStringLiteral("  --  alle  --");
const QString kTitle = QStringLiteral("Kassenjournal");

// The placeholder is only a hint at the format; the text is not checked while it is typed but when
// search passes it to the journal.
QLineEdit* periodField(const char* name, const QString& accessible, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ hh:mm:ss"));
    return e;
}
} // namespace

// Widgets are built first and data is loaded last, because showLoaded writes to the labels, the
// operator list and m_printReceipt, which must exist by then.
CashJournalWindow::CashJournalWindow(Session& session, StatusTexts status, QWidget* parent)
    : QWidget(parent), m_session(session), m_status(std::move(status)), m_journal(session) {
    setObjectName(QStringLiteral("of_frmKassenjournal"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setAutoFillBackground(true);
    const Twips twips = Twips::of(*this);
    // The size follows the screen but never drops below 40 pixels, so the controls can still be
    // hit with a finger.
    const int touch = std::max(twips.toPixels(480), 40);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(twips.toPixels(240), twips.toPixels(120), twips.toPixels(240),
                              twips.toPixels(120));

    // The period, the operator and the three picture buttons.
    auto* top = new QHBoxLayout;
    m_from = periodField("txtUserDatumVon1", QStringLiteral("Datum von"), this);
    m_to = periodField("txtUserDatumBis1", QStringLiteral("Datum bis"), this);
    auto* fromCaption = new QLabel(QStringLiteral("von"), this);
    auto* toCaption = new QLabel(QStringLiteral("bis"), this);
    fromCaption->setBuddy(m_from);
    toCaption->setBuddy(m_to);
    for (QLineEdit* e : {m_from, m_to}) {
        e->setMinimumHeight(touch);
        e->setMinimumWidth(twips.toPixels(2600));
        // Lets eventFilter see a press on either field and open the period panel.
        e->installEventFilter(this);
    }
    m_operators = new QComboBox(this);
    m_operators->setObjectName(QStringLiteral("cmbPersonal"));
    m_operators->setAccessibleName(QStringLiteral("Bediener"));
    m_operators->setMinimumHeight(touch);
    m_operators->setMinimumWidth(twips.toPixels(3200));
    top->addWidget(fromCaption);
    top->addWidget(m_from);
    top->addWidget(toCaption);
    top->addWidget(m_to);
    top->addWidget(m_operators);
    top->addWidget(
        icon("ImageSuchen", QStringLiteral("suchen"), QStyle::SP_FileDialogContentsView));
    top->addStretch(1);
    outer->addLayout(top);

    m_panel = buildPeriodPanel();
    outer->addWidget(m_panel);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("LvKJ"));
    m_list->setAccessibleName(kTitle);
    m_list->setModel(&m_journal.model());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(std::max(twips.toPixels(400), 32));
    m_list->horizontalHeader()->setMinimumHeight(std::max(twips.toPixels(400), 32));
    // Heading clicks are passed on to sortBy; the view's own sorting stays off, so the order of
    // lines is the journal's alone.
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->setWordWrap(false);
    // The designed widths, widened where this screen's font needs more for the heading or a
    // full date, EAN or amount, so that no text is cut.
    const QStringList samples = {QStringLiteral("00.00.0000 00:00:00"),
                                 QStringLiteral("0000000000000"),
                                 QString(),
                                 QStringLiteral("000,00"),
                                 QStringLiteral("000"),
                                 QStringLiteral("00"),
                                 QStringLiteral("0.000,00"),
                                 QString(),
                                 QStringLiteral("000000"),
                                 QString()};
    const QFontMetrics cells(m_list->font());
    const QFontMetrics headings(m_list->horizontalHeader()->font());
    const QStringList titles = CashJournalModel::headings();
    // kWidths is indexed by model column, so a column added to the model needs an entry there.
    // samples may be shorter, since value(c) gives empty text past its end.
    for (int c = 0; c < CashJournalModel::ColumnCount; ++c) {
        if (kWidths[c] == 0) {
            m_list->setColumnHidden(c, true);
            continue;
        }
        // The wider of sample and heading plus 24 pixels is the least a column gets. With a text
        // of 130 pixels and a designed width of 113 the column becomes 154 wide; a designed width
        // of 200 would stay 200.
        const int needed = std::max(cells.horizontalAdvance(samples.value(c)),
                                    headings.horizontalAdvance(titles.at(c))) +
                           24;
        m_list->setColumnWidth(c, std::max(twips.toPixels(kWidths[c]), needed));
    }
    // The article texts take what room is left.
    m_list->horizontalHeader()->setSectionResizeMode(CashJournalModel::Artikel,
                                                     QHeaderView::Stretch);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CashJournalWindow::sortBy);
    connect(m_list, &QTableView::clicked, this,
            [this](const QModelIndex& index) { chooseLine(index.row()); });
    outer->addWidget(m_list, 1);

    // The totals on a line of their own, so they are never cut; below them the list's print
    // and export icons and the receipt buttons.
    auto* bottom = new QHBoxLayout;
    m_gross = new QLabel(this);
    m_gross->setObjectName(QStringLiteral("lblGesamt"));
    m_tax = new QLabel(this);
    m_tax->setObjectName(QStringLiteral("lblMwSt"));
    m_net = new QLabel(this);
    m_net->setObjectName(QStringLiteral("lblOhneMwSt"));
    QFont bold = m_gross->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    for (QLabel* l : {m_gross, m_tax, m_net}) {
        l->setFont(bold);
        bottom->addWidget(l);
        bottom->addSpacing(twips.toPixels(360));
    }
    bottom->addStretch(1);
    outer->addLayout(bottom);
    auto* actions = new QHBoxLayout;
    actions->addWidget(
        icon("ImageDrucken", QStringLiteral("drucken"), QStyle::SP_DialogSaveButton));
    actions->addWidget(icon("ImageExport", QStringLiteral("exportieren"), QStyle::SP_ArrowRight));
    actions->addStretch(1);
    m_a4 = makeTouchButton(QStringLiteral("A4-Rechnung"), QStringLiteral("cmdA4Rechnung"),
                           QStringLiteral("A4-Rechnung"), this);
    m_printReceipt = makeTouchButton(QStringLiteral("Bon drucken"), QStringLiteral("cmdBonDrucken"),
                                     QStringLiteral("Bon drucken"), this);
    for (QPushButton* b : {m_a4, m_printReceipt}) {
        b->setMinimumSize(twips.toPixels(1800), touch);
        // No line is chosen yet; chooseLine enables m_printReceipt once the journal has one.
        b->setEnabled(false);
        actions->addWidget(b);
    }
    connect(m_printReceipt, &QPushButton::clicked, this, &CashJournalWindow::printReceipt);
    outer->addLayout(actions);

    // Opening: yesterday 00:00:00 to now, all operators, by time ascending.
    busy(true);
    m_from->setText(m_journal.defaultFrom());
    m_to->setText(m_journal.defaultTo());
    FillOperatorCombo(m_session, *m_operators, 0, 1, kChoose);
    // The search's return value is dropped here: showLoaded runs in any case and shows what the
    // journal then holds.
    lookUp([this] { m_journal.search(m_from->text(), m_to->text(), 0); });
    showLoaded();
    busy(false);
}

// The object name picks the action: ImageSuchen searches, ImageDrucken prints, and any other name
// exports. A further icon therefore needs a branch of its own before the last else.
QToolButton* CashJournalWindow::icon(const char* name, const QString& caption,
                                     QStyle::StandardPixmap pixmap) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setToolTip(caption);
    b->setText(caption);
    b->setIcon(style()->standardIcon(pixmap));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // A tap on the icon leaves the keyboard focus where it was, for instance in a date field.
    b->setFocusPolicy(Qt::NoFocus);
    const Twips twips = Twips::of(*this);
    b->setMinimumSize(std::max(twips.toPixels(1400), 96), std::max(twips.toPixels(480), 40));
    b->setCursor(HandCursor(m_session));
    if (qstrcmp(name, "ImageSuchen") == 0)
        connect(b, &QToolButton::clicked, this, &CashJournalWindow::search);
    else if (qstrcmp(name, "ImageDrucken") == 0)
        connect(b, &QToolButton::clicked, this, &CashJournalWindow::printList);
    else
        connect(b, &QToolButton::clicked, this, &CashJournalWindow::exportList);
    return b;
}

QFrame* CashJournalWindow::buildPeriodPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("frmZeitraum"));
    panel->setAccessibleName(QStringLiteral("Zeitraum"));
    panel->setFrameShape(QFrame::StyledPanel);
    const Twips twips = Twips::of(*this);
    const int touch = std::max(twips.toPixels(480), 40);
    auto* grid = new QGridLayout(panel);
    m_dates = new DatePeriodPicker(this);
    // Passed as a function, so the date is worked out at each call and stays right when the window
    // is open past midnight. Without a session clock the system's time is used.
    m_dates->setToday([this] {
        return (m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime()).date();
    });
    m_dates->setTouchSizes(touch, touch);
    // Adding the picker to the grid makes the panel its parent, so it is shown and hidden with the
    // panel.
    grid->addWidget(m_dates, 0, 0, 2, 1);

    m_timeFrom = new QComboBox(panel);
    m_timeFrom->setObjectName(QStringLiteral("cmbZeitVon"));
    m_timeFrom->setAccessibleName(QStringLiteral("Uhrzeit von"));
    // 48 half hours from 00:00 to 23:30: half = 17 gives hour 8 and minute 1 * 30, so "08:30".
    for (int half = 0; half < 48; ++half)
        m_timeFrom->addItem(QTime(half / 2, (half % 2) * 30).toString(QStringLiteral("HH:mm")));
    m_timeFrom->setMinimumHeight(touch);
    m_timeTo = new QLineEdit(panel);
    m_timeTo->setObjectName(QStringLiteral("txtZeitBis"));
    m_timeTo->setAccessibleName(QStringLiteral("Uhrzeit bis"));
    m_timeTo->setInputMask(QStringLiteral("99:99"));
    m_timeTo->setMinimumHeight(touch);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit von"), panel), 0, 1);
    grid->addWidget(m_timeFrom, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit bis"), panel), 1, 1);
    grid->addWidget(m_timeTo, 1, 2);

    auto* take = makeTouchButton(QStringLiteral("übernehmen"), QStringLiteral("cmdUebernehmen"),
                                 QStringLiteral("übernehmen"), panel);
    auto* cancel = makeTouchButton(QStringLiteral("abbrechen"), QStringLiteral("cmdAbbrechen"),
                                   QStringLiteral("abbrechen"), panel);
    for (QPushButton* b : {take, cancel})
        b->setMinimumSize(twips.toPixels(1600), touch);
    grid->addWidget(take, 0, 3);
    grid->addWidget(cancel, 1, 3);
    grid->setColumnStretch(0, 1);
    connect(take, &QPushButton::clicked, this, &CashJournalWindow::takePeriod);
    connect(cancel, &QPushButton::clicked, this, &CashJournalWindow::closePeriodPanel);
    panel->hide();
    return panel;
}

// The press is watched, not consumed: the base class returns false, so the field still gets its
// focus and cursor from it.
bool CashJournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_from || watched == m_to) && event->type() == QEvent::MouseButtonPress)
        openPeriodPanel();
    return QWidget::eventFilter(watched, event);
}

// Each opening starts from the defaults again; what the two date fields hold is not read back.
// Opened at 14:20:45, the panel offers yesterday 00:00 to today 14:20.
void CashJournalWindow::openPeriodPanel() {
    const QDateTime now = m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime();
    // "von" yesterday at 00:00, "bis" today at the current time.
    m_dates->openCalendar(DatePeriodPicker::Field::From);
    m_dates->pick(now.date().addDays(-1));
    // pick takes no field of its own, so the calendar for "bis" has to be opened before today's
    // date is picked.
    m_dates->openCalendar(DatePeriodPicker::Field::To);
    m_dates->pick(now.date());
    m_timeFrom->setCurrentIndex(0);
    m_timeTo->setText(now.time().toString(QStringLiteral("HH:mm")));
    m_panel->show();
}

// Leaves m_from and m_to alone, so "abbrechen" keeps the last period and starts no search;
// takePeriod fills them before it comes here.
void CashJournalWindow::closePeriodPanel() {
    m_dates->closeCalendar();
    m_panel->hide();
}

void CashJournalWindow::takePeriod() {
    const QDate fromDate = m_dates->date(DatePeriodPicker::Field::From);
    const QDate toDate = m_dates->date(DatePeriodPicker::Field::To);
    // The input mask lets through any digits, such as 12:75, and gaps; fromString turns those into
    // an invalid time, which the check below refuses.
    const QTime toTime = QTime::fromString(m_timeTo->text(), QStringLiteral("HH:mm"));
    // Only the dates are compared. Times in the wrong order on one day, such as 18:00 to 09:00,
    // are not caught here but go on to search, which knows an Inverted result.
    if (!fromDate.isValid() || !toDate.isValid() || fromDate > toDate || !toTime.isValid()) {
        if (m_session.prompts)
            m_session.prompts->inform(kTitle, QStringLiteral("Falsche Datum-Eingabe!"),
                                      PromptService::Icon::Warning);
        // The panel stays open with the entries, so they can be corrected.
        return;
    }
    // The panel knows no seconds, so ":00" completes the form the fields' placeholder shows: 14:20
    // becomes 14:20:00.
    m_from->setText(m_dates->text(DatePeriodPicker::Field::From) + QLatin1Char(' ') +
                    m_timeFrom->currentText() + QStringLiteral(":00"));
    m_to->setText(m_dates->text(DatePeriodPicker::Field::To) + QLatin1Char(' ') +
                  toTime.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00"));
    closePeriodPanel();
    search();
}

// Disables the whole top-level window, not just this widget, so that nothing else in it can be
// started meanwhile. Override cursors form a stack: a missed busy(false) would leave the wait
// cursor and a disabled window behind.
void CashJournalWindow::busy(bool on) {
    if (QWidget* office = window())
        office->setEnabled(!on);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The work may run a second time after a reconnect, so pass only work that can be repeated, such
// as a search or a sort, and nothing that prints or stores.
void CashJournalWindow::lookUp(const std::function<void()>& work) {
    // A database that went away is reached again once, or named in one message; the list
    // shown stays until a search succeeds.
    if (m_session.connection)
        m_session.connection->read(work);
    else
        work();
}

void CashJournalWindow::search() {
    busy(true);
    // Failed is the starting value, so a lookup that never got to run counts as failed and not as
    // wrong input. The lambda writes to this local by reference, which requires lookUp to finish
    // the work before it returns.
    CashJournal::Search result = CashJournal::Search::Failed;
    lookUp([this, &result] {
        result = m_journal.search(m_from->text(), m_to->text(), ChosenOperator(*m_operators));
    });
    // Only wrong input marks the fields, both of them together, and leaves the rest of the window
    // as it is. Failed does not count as refused: the marks are reset and showLoaded runs with
    // what the journal holds.
    const bool refused =
        result == CashJournal::Search::NotADate || result == CashJournal::Search::Inverted;
    for (QLineEdit* e : {m_from, m_to})
        TouchStyle::markField(e, refused ? CashJournal::markColour() : QColor());
    if (!refused)
        showLoaded();
    busy(false);
}

// Sorting can move the chosen line, and showLoaded disables the receipt button, so a line has to
// be tapped again before it can be reprinted.
void CashJournalWindow::sortBy(int column) {
    busy(true);
    lookUp([this, column] { m_journal.sortBy(column); });
    showLoaded();
    busy(false);
}

void CashJournalWindow::showLoaded() {
    // The journal's operatorId is passed, not the combo's current entry, so the list of operators
    // follows the search that was loaded.
    FillOperatorCombo(m_session, *m_operators, m_journal.operatorId(), 1, kAll);
    m_gross->setText(m_journal.grossLabel());
    m_tax->setText(m_journal.taxLabel());
    m_net->setText(m_journal.netLabel());
    m_printReceipt->setEnabled(false);
    // The status callback is optional and is tested before each use.
    if (m_status)
        m_status(kTitle, m_journal.statusText());
}

void CashJournalWindow::chooseLine(int row) {
    m_journal.chooseLine(row);
    // The button follows the journal's answer and not the row number, so a row the journal does
    // not accept leaves it disabled.
    m_printReceipt->setEnabled(m_journal.hasChosenLine());
    // Reached only for lines of kind 0, which the journal never lists.
    m_a4->hide();
}

void CashJournalWindow::printReceipt() {
    if (!m_journal.hasChosenLine() || !m_printReceipt->isEnabled())
        return;
    // One copy per choice: taps that queued up while it printed print nothing more.
    m_printReceipt->setEnabled(false);
    busy(true);
    // Printing is no lookup: it is not repeated on its own.
    if (m_session.connection)
        m_session.connection->run([this] { m_journal.reprintChosen(); });
    else
        m_journal.reprintChosen();
    busy(false);
    // busy(false) enables the window but not this button, which was disabled on its own. Taps that
    // waited during printing are delivered now and find it disabled.
    QApplication::processEvents();
    // One of the waiting taps may have hit the list and enabled the button again through
    // chooseLine, so it is disabled once more.
    m_printReceipt->setEnabled(false);
    // This clears only the highlight in the view; the next tap on a line goes through chooseLine
    // and enables the button.
    m_list->clearSelection();
}

void CashJournalWindow::printList() {
    if (m_journal.model().rowCount() == 0)
        return;
    // The print dialog comes first: the office is disabled only while the list is printed.
    QPrinter printer(QPrinter::HighResolution);
    // Leaving here needs no busy(false), since busy(true) comes only afterwards.
    if (!SelectPagePrinter(m_session, printer))
        return;
    busy(true);
    PageTable table;
    table.headers = m_journal.printHeadings();
    table.rows = m_journal.printRows();
    {
        // The inner block ends the job's lifetime before the message below is shown.
        PageJob job(printer);
        if (job.isOpen()) {
            PrintListGrid(job, table, m_journal.printTitle(), m_journal.footer(), 1000);
            // Success leaves from here. A job that did not open and one whose end() reports
            // failure both fall through to the same message.
            if (job.end()) {
                busy(false);
                return;
            }
        }
    }
    // The window is enabled and the cursor restored before the message, so it does not wait for an
    // answer over a disabled window.
    busy(false);
    if (m_session.prompts)
        m_session.prompts->inform(kTitle,
                                  QStringLiteral("Der Drucker '") + printer.printerName() +
                                      QStringLiteral("' ist nicht erreichbar."),
                                  PromptService::Icon::Warning);
}

void CashJournalWindow::exportList() {
    // Unlike printing, the export cannot start without the prompt service, because both the path
    // and the outcome go through it.
    if (m_journal.model().rowCount() == 0 || !m_session.prompts)
        return;
    QString path = m_session.prompts->saveFileName(
        QStringLiteral("Ausgabedatei wählen"),
        QDir(m_session.home.root()).filePath(QStringLiteral("Kassenjournal.csv")),
        QStringLiteral("csv (*.csv)"));
    // An empty path means no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // Only a name without a suffix is completed: Juni becomes Juni.csv, while Juni.txt stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    busy(true);
    QString error;
    // error is shown to the user unchanged, so writeExport has to fill it whenever it returns
    // false.
    const bool written = m_journal.writeExport(path, &error);
    busy(false);
    if (written)
        m_session.prompts->inform(kTitle, QStringLiteral("Ihre Daten wurden erfolgreich in '") +
                                              path + QStringLiteral("' exportiert."));
    else
        m_session.prompts->inform(kTitle, error, PromptService::Icon::Warning);
}
