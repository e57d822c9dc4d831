/*
 * Books returns of empties to a supplier and prints their delivery notes. On the first page a kind
 * is chosen from the stock, a quantity is taken over into the pending list, and bookAndPrint()
 * turns that list into a numbered return. The second page lists earlier returns and can print a
 * note again. EmptiesReturns holds the data; the window keeps the chosen kind, pending line,
 * supplier and return, and each load function drops the choice made in the list it rebuilds. Both
 * ways of printing end in printNote().
 */
#include "office/windows/EmptiesReturnWindow.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "office/windows/EmptiesDeliveryNote.h"
#include "office/windows/OfficeFormKit.h"
#include "printing/windows/SelectPagePrinter.h"
#include "receipts/SupplierStore.h"
#include "ui/WindowsColour.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Leergutabgabe");

// Describes one column for makeList(). Of twips only zero or non-zero counts there, because the
// visible widths come from OfficeFormKit::fitColumns().
struct Column {
    QString heading;
    int twips; // 0: hidden
    Qt::Alignment alignment;
    bool stretch = false; // takes the room the other columns leave
};

// Builds a list with the look shared by the lists of this window. The alignment is stored in the
// header item, where addRow() picks it up for the cells.
QTreeWidget* makeList(const char* name, const QString& accessibleName, const QList<Column>& columns,
                      QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    OfficeFormKit::fingerRows(list);
    list->setColumnCount(int(columns.size()));
    QStringList headings;
    for (const Column& c : columns)
        headings << c.heading;
    list->setHeaderLabels(headings);
    // Stays -1 when no column asks for the spare room, as in the history list. If several did, the
    // last one would win.
    int stretch = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        list->headerItem()->setTextAlignment(i, c.alignment | Qt::AlignVCenter);
        if (c.stretch)
            stretch = i;
    }
    // The figures (price, stock, quantity) as wide as they need, the name takes the rest.
    OfficeFormKit::fitColumns(list, stretch);
    // Hidden columns still hold their text. The lists use them to carry IDs that the click
    // handlers read back.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).twips == 0)
            list->setColumnHidden(i, true);
    return list;
}

void addRow(QTreeWidget* list, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(list, cells);
    // Each cell follows its heading, so a price under the right-aligned "Preis" is right-aligned
    // too. The loop runs over the cells given, so a row may be shorter than the header, like the
    // "Keine" row of the suppliers.
    for (int i = 0; i < cells.size(); ++i)
        item->setTextAlignment(i, Qt::Alignment::fromInt(list->headerItem()->textAlignment(i)));
}

void addRows(QTreeWidget* list, const ReportRows& rows) {
    for (const ReportRow& r : rows)
        addRow(list, QStringList{r.text} + r.cells);
}

QString countText(double quantity) {
    return Money::formatNumber(quantity, 3);
}
} // namespace

// The background takeOver() gives the quantity field when its text cannot be read as a quantity.
QColor EmptiesReturnWindow::invalidColour() {
    return WindowsColour::fromNumber(8421631);
}

// Builds both pages and the hidden supplier chooser, then loads the stock and the pending lines.
// The lists must exist before the load functions run. The history is not read until its page is
// opened or a return is booked.
EmptiesReturnWindow::EmptiesReturnWindow(Session& session, StatusTexts status, QWidget* parent)
    : QWidget(parent), m_session(session), m_returns(session), m_status(std::move(status)) {
    setObjectName(QStringLiteral("of_frmLeergut"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pbLeiste2"));
    bar->setFrameShape(QFrame::NoFrame);
    bar->setAutoFillBackground(true);
    auto* barLayout = new QHBoxLayout(bar);
    m_toggle = OfficeFormKit::button(QStringLiteral("Leergut - Historie"), "cmdHistory", bar);
    connect(m_toggle, &QPushButton::clicked, this, &EmptiesReturnWindow::toggleHistory);
    barLayout->addWidget(m_toggle);
    barLayout->addStretch();
    outer->addWidget(bar);

    m_pages = new QStackedWidget(this);
    // The order fixes the page numbers toggleHistory() works with: 0 is the new return, 1 the
    // history.
    m_pages->addWidget(buildNewReturn());
    m_pages->addWidget(buildHistory());
    outer->addWidget(m_pages, 1);

    // The supplier chooser lies over the new-return frame while it is open.
    m_chooser = new QFrame(this);
    m_chooser->setObjectName(QStringLiteral("pbLieferant"));
    m_chooser->setFrameShape(QFrame::Box);
    m_chooser->setAutoFillBackground(true);
    auto* chooserLayout = new QVBoxLayout(m_chooser);
    auto* chooserTop = new QHBoxLayout;
    chooserTop->addWidget(new QLabel(QStringLiteral("Lieferanten:"), m_chooser));
    chooserTop->addStretch();
    QPushButton* close = OfficeFormKit::button(QStringLiteral("beenden"), "cmdBeenden", m_chooser);
    // Closing the chooser this way leaves the supplier chosen before unchanged.
    connect(close, &QPushButton::clicked, m_chooser, &QWidget::hide);
    chooserTop->addWidget(close);
    chooserLayout->addLayout(chooserTop);
    m_suppliers = makeList("LvLieferantenList", QStringLiteral("Lieferanten"),
                           {{QStringLiteral("Nr."), 500, Qt::AlignLeft},
                            {QStringLiteral("Firma"), 1600, Qt::AlignLeft},
                            {QStringLiteral("Kontaktperson"), 1600, Qt::AlignLeft},
                            {QStringLiteral("Adresse"), 3000, Qt::AlignLeft, true},
                            {QStringLiteral("Kundennummer"), 1400, Qt::AlignLeft}},
                           m_chooser);
    connect(m_suppliers, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        chooseSupplier(m_suppliers->indexOfTopLevelItem(item));
    });
    chooserLayout->addWidget(m_suppliers);
    m_chooser->hide();

    loadStock();
    loadPending();
    // The parameter was moved into m_status, so the member has to be called here.
    if (m_status)
        m_status(kTitle, QStringLiteral(" neuer Auftrag"));
}

QWidget* EmptiesReturnWindow::buildNewReturn() {
    auto* frame = new QGroupBox(QStringLiteral(" Leergutabgabe "), this);
    frame->setObjectName(QStringLiteral("frmLeergutabgabe"));
    auto* grid = new QGridLayout(frame);

    m_stock = makeList("lvLeergut", QStringLiteral("Leergut - Bestand"),
                       {{QString(), 450, Qt::AlignLeft},
                        {QStringLiteral("Name"), 2900, Qt::AlignLeft, true},
                        {QStringLiteral("Preis"), 700, Qt::AlignRight},
                        {QStringLiteral("Bestand"), 850, Qt::AlignHCenter}},
                       frame);
    connect(m_stock, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { chooseStock(m_stock->indexOfTopLevelItem(item)); });
    grid->addWidget(m_stock, 0, 0, 1, 3);

    auto* amountLabel = new QLabel(QStringLiteral("Menge:"), frame);
    m_quantity = OfficeFormKit::field("txtLGMenge", QStringLiteral("Menge"), frame);
    // Five characters limit a typed whole number to 99999.
    m_quantity->setMaxLength(5);
    amountLabel->setBuddy(m_quantity);
    // The field and its button stay off until chooseStock() finds a kind with stock.
    m_quantity->setEnabled(false);
    connect(m_quantity, &QLineEdit::textEdited, this,
            [this] { TouchStyle::markField(m_quantity, QColor()); });
    connect(m_quantity, &QLineEdit::returnPressed, this, &EmptiesReturnWindow::takeOver);
    m_take = OfficeFormKit::button(QStringLiteral("übernehmen"), "cmdUebernehmen", frame);
    m_take->setEnabled(false);
    connect(m_take, &QPushButton::clicked, this, &EmptiesReturnWindow::takeOver);
    grid->addWidget(amountLabel, 1, 0);
    grid->addWidget(m_quantity, 1, 1);
    grid->addWidget(m_take, 1, 2);

    // The hidden first column holds the ID of the pending line, which choosePending() needs for
    // deleting. The second column shows the ID of the kind, which is a different number.
    m_pending = makeList("lvLeergutTemp", QStringLiteral("Leergutabgabelist"),
                         {{QString(), 0, Qt::AlignLeft},
                          {QString(), 450, Qt::AlignLeft},
                          {QStringLiteral("Name"), 2900, Qt::AlignLeft, true},
                          {QStringLiteral("Preis"), 700, Qt::AlignRight},
                          {QStringLiteral("Menge"), 850, Qt::AlignHCenter}},
                         frame);
    connect(m_pending, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { choosePending(m_pending->indexOfTopLevelItem(item)); });
    auto* pendingBox = new QVBoxLayout;
    pendingBox->addWidget(new QLabel(QStringLiteral("Leergutabgabelist:"), frame));
    pendingBox->addWidget(m_pending, 1);
    m_remove = OfficeFormKit::button(QStringLiteral("löschen"), "cmdLoeschen", frame);
    m_remove->setEnabled(false);
    connect(m_remove, &QPushButton::clicked, this, &EmptiesReturnWindow::removePending);
    pendingBox->addWidget(m_remove, 0, Qt::AlignRight);
    grid->addLayout(pendingBox, 0, 3, 2, 1);

    auto* supplier = new QGroupBox(QStringLiteral(" Lieferant "), frame);
    supplier->setObjectName(QStringLiteral("frmLieferant"));
    auto* supplierLayout = new QVBoxLayout(supplier);
    // The captions, the object names and the texts in showSupplier() are matched by position, so a
    // change to one list must be made in all three. The labels show the captions until a supplier
    // is chosen, then its data replaces them.
    const QStringList captions = {QStringLiteral("Firma"),        QStringLiteral("Strasse"),
                                  QStringLiteral("PLZ/Ort"),      QStringLiteral("Land"),
                                  QStringLiteral("Steuernummer"), QStringLiteral("Kundennummer")};
    const char* names[] = {"lblFirma", "lblStrasse", "lblPLZOrt",
                           "lblLand",  "lblUSID",    "lblKundenNr"};
    for (int i = 0; i < captions.size(); ++i) {
        auto* l = new QLabel(captions.at(i), supplier);
        l->setObjectName(QLatin1String(names[i]));
        supplierLayout->addWidget(l);
        m_supplierLabels << l;
    }
    QPushButton* choose =
        OfficeFormKit::button(QStringLiteral("Lieferant auswählen"), "cmdLieferant", supplier);
    connect(choose, &QPushButton::clicked, this, &EmptiesReturnWindow::showSupplierChooser);
    supplierLayout->addWidget(choose);
    QPushButton* book =
        OfficeFormKit::button(QStringLiteral("Auftrag drucken"), "cmdAuftragDrucken", supplier);
    connect(book, &QPushButton::clicked, this, &EmptiesReturnWindow::bookAndPrint);
    supplierLayout->addWidget(book);
    supplierLayout->addStretch();
    grid->addWidget(supplier, 0, 4, 2, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    return frame;
}

QWidget* EmptiesReturnWindow::buildHistory() {
    auto* frame = new QGroupBox(QStringLiteral("Leergut - Historie"), this);
    frame->setObjectName(QStringLiteral("frmHistorie"));
    auto* layout = new QHBoxLayout(frame);
    // The hidden third column carries the supplier's ID, which chooseReturn() needs for printing
    // the note again.
    m_history = makeList("lvBestell", QStringLiteral("Leergut - Historie"),
                         {{QStringLiteral("Nr."), 800, Qt::AlignLeft},
                          {QStringLiteral("Datum"), 2000, Qt::AlignHCenter},
                          {QString(), 0, Qt::AlignLeft}},
                         frame);
    connect(m_history, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { chooseReturn(m_history->indexOfTopLevelItem(item)); });
    layout->addWidget(m_history, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Leergutabgabe - Details"), frame));
    m_details = makeList("lvBestelldetails", QStringLiteral("Leergutabgabe - Details"),
                         {{QString(), 450, Qt::AlignLeft},
                          {QStringLiteral("Name"), 3300, Qt::AlignLeft, true},
                          {QStringLiteral("Preis"), 700, Qt::AlignRight},
                          {QStringLiteral("Menge"), 850, Qt::AlignHCenter}},
                         frame);
    right->addWidget(m_details, 1);
    m_print = OfficeFormKit::button(QStringLiteral("drucken"), "cmdPrint", frame);
    m_print->setEnabled(false);
    connect(m_print, &QPushButton::clicked, this, &EmptiesReturnWindow::reprint);
    right->addWidget(m_print, 0, Qt::AlignRight);
    layout->addLayout(right, 2);
    return frame;
}

// Gives an empty text when the session has no settings store, so the rows can still be built.
QString EmptiesReturnWindow::currency() const {
    return m_session.settings ? m_session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                                                    QStringLiteral("Currency"))
                              : QString();
}

void EmptiesReturnWindow::loadStock() {
    m_stock->clear();
    for (const TakingsOverview::StockRow& s : m_returns.stock())
        addRow(m_stock,
               {QString::number(s.id), s.name, Money::format(s.price), countText(s.stock)});
    // No row is chosen in the rebuilt list. The quantity field may still hold a number from
    // before, so takeOver() checks m_kind itself.
    m_kind = -1;
}

void EmptiesReturnWindow::loadPending() {
    m_pending->clear();
    for (const EmptiesReturns::Pending& p : m_returns.pending())
        addRow(m_pending, {QString::number(p.id), QString::number(p.kindId), p.name,
                           Money::format(p.price), countText(p.quantity)});
    // The chosen line may be gone after the rebuild, so the choice is dropped and delete stays off
    // until another line is clicked.
    m_pendingId = -1;
    m_remove->setEnabled(false);
}

// Asks for the current stock of the kind instead of trusting the list, and offers all of it as the
// quantity. If the row was loaded with 12 and the stock is now 9, both the cell and the field
// change to 9. With nothing left, the field is emptied and locked together with its button.
void EmptiesReturnWindow::chooseStock(int row) {
    // topLevelItem() gives null for a row outside the list, including -1, so such a row is
    // ignored.
    QTreeWidgetItem* item = m_stock->topLevelItem(row);
    if (!item)
        return;
    m_kind = item->text(0).toLongLong();
    const double stock = m_returns.stockOf(m_kind);
    item->setText(3, countText(stock));
    m_quantity->setText(stock > 0 ? countText(stock) : QString());
    TouchStyle::markField(m_quantity, QColor());
    m_quantity->setEnabled(stock > 0);
    m_take->setEnabled(stock > 0);
    if (stock > 0) {
        m_quantity->setFocus();
        m_quantity->selectAll();
    }
}

// Moves the typed quantity of the chosen kind into the pending list. An unreadable quantity marks
// the field and leaves the choice as it is for correction. Otherwise the input is reset whether or
// not the line could be added, and a new kind must be chosen for the next line.
void EmptiesReturnWindow::takeOver() {
    int quantity = 0;
    if (!EmptiesReturns::parseQuantity(m_quantity->text(), &quantity)) {
        TouchStyle::markField(m_quantity, invalidColour());
        return;
    }
    if (m_kind < 0)
        return;
    // addPending() must stay in front of the test for prompts: && stops at the first false
    // operand, so in the other order nothing would be added in a session without prompts.
    if (!m_returns.addPending(m_kind, quantity) && m_session.prompts)
        m_session.prompts->inform(kTitle,
                                  QStringLiteral("Von dieser Leergutsorte ist kein Bestand da."),
                                  PromptService::Icon::Warning);
    m_quantity->clear();
    m_quantity->setEnabled(false);
    m_take->setEnabled(false);
    m_kind = -1;
    loadPending();
}

void EmptiesReturnWindow::choosePending(int row) {
    QTreeWidgetItem* item = m_pending->topLevelItem(row);
    if (!item)
        return;
    m_pendingId = item->text(0).toLongLong();
    m_remove->setEnabled(true);
}

// With no line chosen m_pendingId is -1 and nothing happens. loadPending() then drops the ID of
// the removed line.
void EmptiesReturnWindow::removePending() {
    if (m_pendingId < 0)
        return;
    m_returns.removePending(m_pendingId);
    loadPending();
}

void EmptiesReturnWindow::showSupplierChooser() {
    m_suppliers->clear();
    const QList<Supplier> suppliers = SupplierStore(m_session).active();
    for (const Supplier& s : suppliers)
        addRow(m_suppliers,
               {QString::number(s.id), s.text(Supplier::Firma), s.text(Supplier::Kontaktperson),
                s.addressText(), s.text(Supplier::KundenNr)});
    // The placeholder has an empty number cell, by which chooseSupplier() tells it from a
    // supplier.
    if (suppliers.isEmpty())
        addRow(m_suppliers, {QString(), QStringLiteral("Keine")});
    // Pages and chooser have the same parent, so the geometry can be used without conversion. It
    // is read at each opening and so follows the window's size. Pages of 800 by 600 at (0, 50)
    // give a chooser of 776 by 576 at (12, 62).
    const QRect area = m_pages->geometry();
    // Over the whole frame but its edge: the suppliers' columns need the room.
    m_chooser->setGeometry(area.adjusted(12, 12, -12, -12));
    m_chooser->show();
    m_chooser->raise();
}

// Takes the supplier of the clicked row for the next booking. It is looked up again in the store;
// if it is no longer found, the chooser stays open and the earlier supplier remains.
void EmptiesReturnWindow::chooseSupplier(int row) {
    QTreeWidgetItem* item = m_suppliers->topLevelItem(row);
    if (!item || item->text(0).isEmpty())
        return;
    const std::optional<Supplier> s = SupplierStore(m_session).find(item->text(0).toLongLong());
    if (!s)
        return;
    // Clearing the other rows leaves one check mark at most, since clicking another row would
    // otherwise add a second.
    for (int i = 0; i < m_suppliers->topLevelItemCount(); ++i)
        m_suppliers->topLevelItem(i)->setCheckState(0, i == row ? Qt::Checked : Qt::Unchecked);
    m_supplierId = s->id;
    showSupplier(*s);
    m_chooser->hide();
}

// The texts stand in the order in which buildNewReturn() made the labels. Postcode and town share
// one label, which is why seven values fill six labels.
void EmptiesReturnWindow::showSupplier(const Supplier& s) {
    const QStringList texts = {
        s.text(Supplier::Firma),
        s.text(Supplier::Strasse),
        s.text(Supplier::Plz) + QLatin1Char(' ') + s.text(Supplier::Ort),
        s.text(Supplier::Land),
        s.text(Supplier::Usid),
        s.text(Supplier::KundenNr),
    };
    for (int i = 0; i < m_supplierLabels.size(); ++i)
        m_supplierLabels.at(i)->setText(texts.at(i));
}

// Books the pending list for the chosen supplier and prints the note. Booking comes first and is
// not undone when printing fails; printNote() then tells the user to print again from the history.
// The chosen supplier is kept for the next return.
void EmptiesReturnWindow::bookAndPrint() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window is locked while the booking runs, so a second click cannot start another. Lock
    // and wait cursor are both lifted before the outcome is handled, because the messages need the
    // user's input.
    setEnabled(false);
    const EmptiesReturns::Booking b = m_returns.book(m_supplierId);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (b.outcome == EmptiesReturns::Outcome::NothingPending) {
        if (m_session.prompts)
            m_session.prompts->inform(kTitle,
                                      QStringLiteral("Die Leergutabgabelist ist leer: es wurde "
                                                     "nichts gebucht und nichts gedruckt."));
        return;
    }
    if (b.outcome == EmptiesReturns::Outcome::Failed) {
        if (m_session.prompts)
            m_session.prompts->inform(kTitle,
                                      QStringLiteral("Die Leergutabgabe konnte nicht gebucht "
                                                     "werden; die Leergutabgabelist bleibt, wie "
                                                     "sie war.\r\n") +
                                          b.error,
                                      PromptService::Icon::Error);
        // The list is read again so that it shows what is stored after the failure.
        loadPending();
        return;
    }
    // Supplier, number and rows come from the booking's result, not from the window's lists, so
    // the note matches what was booked.
    printNote(b.head.supplierId, b.head.number, EmptiesReturns::noteRows(b.rows, currency()));
    // The lists still show the state before the booking. They are reloaded even if the note could
    // not be printed, since the return is booked by then.
    loadStock();
    loadPending();
    loadHistory();
}

void EmptiesReturnWindow::toggleHistory() {
    const bool toHistory = m_pages->currentIndex() == 0;
    // The chooser floats over the pages instead of belonging to one, so switching pages would not
    // hide it.
    m_chooser->hide();
    m_pages->setCurrentIndex(toHistory ? 1 : 0);
    m_toggle->setText(toHistory ? QStringLiteral("<< zurück")
                                : QStringLiteral("Leergut - History"));
    m_toggle->setAccessibleName(m_toggle->text());
    // The page being opened is loaded afresh. Going back to the new return thus also drops the
    // kind chosen earlier, while the pending lines stay as they were.
    if (toHistory)
        loadHistory();
    else
        loadStock();
    if (m_status)
        m_status(kTitle, toHistory ? QStringLiteral(" History") : QStringLiteral(" neuer Auftrag"));
}

void EmptiesReturnWindow::loadHistory() {
    m_history->clear();
    m_details->clear();
    m_print->setEnabled(false);
    // An empty head has number 0, which reprint() takes as no return chosen.
    m_chosenReturn = {};
    for (const EmptiesReturns::Head& h : m_returns.history())
        addRow(m_history, {QString::number(h.number), DateFormats::display(h.time),
                           QString::number(h.supplierId)});
}

void EmptiesReturnWindow::chooseReturn(int row) {
    QTreeWidgetItem* item = m_history->topLevelItem(row);
    if (!item)
        return;
    // The head is put together again from the cells, the supplier coming from the hidden column.
    // The time has passed through its display text, so it is no more exact than that format.
    m_chosenReturn =
        EmptiesReturns::Head{item->text(0).toLongLong(), DateFormats::parseDisplay(item->text(1)),
                             item->text(2).toLongLong()};
    m_details->clear();
    addRows(m_details,
            EmptiesReturns::detailRows(m_returns.rows(m_chosenReturn.number), currency()));
    // A return without rows has nothing to print, so the button stays off for it.
    m_print->setEnabled(m_details->topLevelItemCount() > 0);
}

void EmptiesReturnWindow::reprint() {
    if (m_chosenReturn.number == 0)
        return;
    // The rows are read again by number, because the detail list holds only formatted texts made
    // by detailRows(), while the note needs those of noteRows().
    const QList<EmptiesReturns::Row> rows = m_returns.rows(m_chosenReturn.number);
    if (rows.isEmpty())
        return;
    // The copy goes to the current page printer; while none was chosen in this run (the note
    // of the booking may have failed on the system's default), the print dialog asks for one.
    if (m_session.pagePrinter.printerName.isEmpty()) {
        // This printer serves the dialog alone. printNote() makes its own from the session's
        // current page printer, so the choice has to reach it through the session. If the dialog
        // returns false, nothing is printed.
        QPrinter chosen(QPrinter::HighResolution);
        if (!SelectPagePrinter(m_session, chosen))
            return;
    }
    printNote(m_chosenReturn.supplierId, m_chosenReturn.number,
              EmptiesReturns::noteRows(rows, currency()));
}

// Prints a note for a new booking or for a copy. A function set in m_notePrinter takes the place
// of the page printer; it reports no result, so its call counts as printed and no warning follows.
void EmptiesReturnWindow::printNote(qint64 supplierId, qint64 number, const ReportRows& rows) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool printed = true;
    if (m_notePrinter) {
        m_notePrinter(kTitle, supplierId, number, rows);
    } else {
        // The delivery note goes to the current page printer without a dialog.
        QPrinter printer(QPrinter::HighResolution);
        UseCurrentPagePrinter(m_session, printer);
        printed = PrintEmptiesDeliveryNote(m_session, printer, kTitle, supplierId, number, rows);
    }
    // The cursor is restored before the warning, so the message does not appear under the
    // hourglass. Override cursors are stacked, so each one set needs its own restore on the way
    // out.
    QApplication::restoreOverrideCursor();
    if (!printed && m_session.prompts)
        m_session.prompts->inform(
            kTitle,
            QStringLiteral("Der Lieferschein der Leergutabgabe Nr. %1 konnte nicht gedruckt "
                           "werden. Die Abgabe ist gebucht; unter \"Leergut - Historie\" kann "
                           "er erneut gedruckt werden.")
                .arg(number),
            PromptService::Icon::Warning);
}
