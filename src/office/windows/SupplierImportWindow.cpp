/*
 * Builds the supplier import window and takes a supplier file from raw table to stored suppliers
 * in two stages. The constructor reads the file into m_import, and the column choosers then change
 * that object directly, so it holds the current mapping. Pressing "zuordnen" turns the mapping
 * into m_rows and swaps the preview for a list with check boxes; "importieren" works on m_rows and
 * those boxes, so assign() has to run before importChecked() can store anything. A successful
 * import ends in back(), which hands control to the owner's callback.
 */
#include "office/windows/SupplierImportWindow.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "office/windows/OfficeFormKit.h"
#include "receipts/SupplierStore.h"
#include "ui/Twips.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Indexed by the number of a Supplier::Field, so the order must follow that enum. The closing
// colon is cut off again for the accessible name, so each caption has to end in exactly one
// character that may go.
const char* const kCaptions[Supplier::kFieldCount] = {
    "Firma:", "Kontakt:", "Telefon:", "Straße:", "PLZ:",       "Ort:",
    "Land:",  "Fax:",     "E-Mail:",  "USTID:",  "Kundennr.:", "Steuernr.:"};
// Same order as kCaptions. In the assignment list these headings start at column 1, because column
// 0 is kept for the check box.
const char* const kHeadings[Supplier::kFieldCount] = {
    "Firma", "Kontaktperson", "Telefon", "Strasse", "PLZ",          "Ort",
    "Land",  "Fax",           "E-Mail",  "USID",    "Kundennummer", "STNR"};
} // namespace

SupplierImportWindow::SupplierImportWindow(Session& session, const QString& path,
                                           StatusTexts status, Back back, QWidget* parent)
    : QWidget(parent), m_session(session), m_status(std::move(status)), m_back(std::move(back)) {
    setObjectName(QStringLiteral("of_frmLieferantenImport"));
    setWindowTitle(QStringLiteral("Lieferanten - Import"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    // A failed read doesn't stop the construction: the window is still built, from whatever the
    // table holds by then. An empty path skips the read, so it gives no warning.
    SupplierFile::Table table;
    QString error;
    if (!path.isEmpty() && !SupplierFile::read(path, &table, &error) && m_session.prompts)
        m_session.prompts->inform(QStringLiteral("Lieferanten - Import"), error,
                                  PromptService::Icon::Warning);
    // Must come before the choosers are built: their items, their preset index and the result text
    // are all taken from m_import.
    m_import = SupplierImport(table);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    QPushButton* toSuppliers =
        OfficeFormKit::button(QStringLiteral("zum Lieferanten"), "cmdZumLieferanten", this);
    connect(toSuppliers, &QPushButton::clicked, this, &SupplierImportWindow::back);
    m_importButton = OfficeFormKit::button(QStringLiteral("importieren"), "cmdImport", this);
    m_importButton->setEnabled(false);
    connect(m_importButton, &QPushButton::clicked, this, &SupplierImportWindow::importChecked);
    top->addWidget(toSuppliers);
    top->addWidget(m_importButton);
    top->addStretch();
    outer->addLayout(top);

    auto* frame = new QGroupBox(
        QStringLiteral(" Wählen Sie die Feldernummer, die folgenden Daten entspricht  "), this);
    frame->setObjectName(QStringLiteral("frmZuordnung"));
    auto* grid = new QGridLayout(frame);
    // The placeholder takes index 0, so a chooser's index equals the column number counted from 1
    // and can go to setColumn() unchanged. A file with 3 columns gives " ---- ", 1, 2, 3, and
    // index 0 means no column is chosen.
    QStringList items = {QStringLiteral(" ---- ")};
    for (int c = 1; c <= m_import.columnCount(); ++c)
        items << QString::number(c);
    for (int k = 0; k < Supplier::kFieldCount; ++k) {
        auto* label = new QLabel(QString::fromUtf8(kCaptions[k]), frame);
        auto* box = new QComboBox(frame);
        box->setObjectName(QStringLiteral("cboFeld%1").arg(k + 1));
        box->setAccessibleName(QString::fromUtf8(kCaptions[k]).chopped(1));
        box->addItems(items);
        box->setMinimumHeight(Twips::of(*box).toPixels(480)); // a finger opens it
        // Shows the mapping m_import already has. It is set before the signal is connected, so the
        // preset isn't written back as if the user had chosen it.
        box->setCurrentIndex(m_import.column(Supplier::Field(k)));
        label->setBuddy(box);
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, k](int index) { m_import.setColumn(Supplier::Field(k), index); });
        m_choosers[static_cast<size_t>(k)] = box;
        // Six fields to a block, each with a label and a chooser side by side. Field 7 (Fax) gets
        // row 7 % 6 = 1 and the grid columns 2 and 3; column 4 stays free for the check box, the
        // result and the buttons.
        grid->addWidget(label, k % 6, (k / 6) * 2);
        grid->addWidget(box, k % 6, (k / 6) * 2 + 1);
    }
    m_noHeading = new QCheckBox(QStringLiteral("Keine Kopfzeile"), frame);
    m_noHeading->setObjectName(QStringLiteral("chbKopfzeile"));
    m_noHeading->setChecked(true);
    connect(m_noHeading, &QCheckBox::toggled, this,
            [this](bool on) { m_import.setSkipsHeading(on); });
    grid->addWidget(m_noHeading, 0, 4);
    m_result = new QLabel(m_import.resultText(), frame);
    m_result->setObjectName(QStringLiteral("lblErgebnis"));
    // Spans rows 1 to 3, which leaves rows 4 and 5 of this column to the two buttons.
    grid->addWidget(m_result, 1, 4, 3, 1);
    QPushButton* assignButton =
        OfficeFormKit::button(QStringLiteral("zuordnen"), "cmdZuordnen", frame);
    QPushButton* cancel = OfficeFormKit::button(QStringLiteral("abbrechen"), "cmdAbbrechen", frame);
    connect(assignButton, &QPushButton::clicked, this, &SupplierImportWindow::assign);
    connect(cancel, &QPushButton::clicked, this, &SupplierImportWindow::cancelAssignment);
    grid->addWidget(assignButton, 4, 4);
    grid->addWidget(cancel, 5, 4);
    outer->addWidget(frame);

    m_preview = new QTreeWidget(this);
    m_preview->setObjectName(QStringLiteral("lvVorschau"));
    m_preview->setAccessibleName(QStringLiteral("Vorschau"));
    m_preview->setRootIsDecorated(false);
    m_preview->setUniformRowHeights(true);
    OfficeFormKit::fingerRows(m_preview);
    outer->addWidget(m_preview, 1);

    m_all = new QCheckBox(QStringLiteral("alle Artikel auswählen"), this);
    m_all->setObjectName(QStringLiteral("chbAlle"));
    // Stays disabled and hidden until assign() has produced rows to tick.
    m_all->setEnabled(false);
    m_all->hide();
    connect(m_all, &QCheckBox::toggled, this, &SupplierImportWindow::checkAll);
    outer->addWidget(m_all);
    m_assignment = new QTreeWidget(this);
    m_assignment->setObjectName(QStringLiteral("lvImport"));
    m_assignment->setAccessibleName(QStringLiteral("Zuordnung"));
    m_assignment->setRootIsDecorated(false);
    m_assignment->setUniformRowHeights(true);
    OfficeFormKit::fingerRows(m_assignment);
    QStringList headings = {QString()};
    for (const char* h : kHeadings)
        headings << QString::fromUtf8(h);
    m_assignment->setHeaderLabels(headings);
    // Preview and assignment have the same stretch in the layout and take turns: assign() shows
    // this list and hides the other, cancelAssignment() reverses that.
    m_assignment->hide();
    outer->addWidget(m_assignment, 1);

    // The wait panel lies over the lists while the rows are stored.
    m_wait = new QFrame(this);
    // The panel is in no layout, so it has no useful position until importChecked() sets its
    // geometry.
    m_wait->setObjectName(QStringLiteral("pbWarten"));
    m_wait->setFrameShape(QFrame::Box);
    m_wait->setAutoFillBackground(true);
    auto* waitLayout = new QVBoxLayout(m_wait);
    waitLayout->addWidget(
        new QLabel(QStringLiteral("Die Daten werden übertragen. Bitte warten..."), m_wait));
    m_progress = new QProgressBar(m_wait);
    m_progress->setObjectName(QStringLiteral("pgbImport"));
    waitLayout->addWidget(m_progress);
    m_wait->hide();

    // Needs both m_preview and m_result, so it can run only after they have been created.
    fillPreview();
    // Without a file there is nothing to import: back to the suppliers window.
    if (path.isEmpty())
        QMetaObject::invokeMethod(this, &SupplierImportWindow::back, Qt::QueuedConnection);
    if (m_status)
        m_status(QStringLiteral(" Lieferanten"), QStringLiteral(" Import"));
}

// Shows the raw records under plain column numbers, the same numbers the choosers offer, so the
// user can match a field to a column by eye.
void SupplierImportWindow::fillPreview() {
    const int n = m_import.columnCount();
    m_preview->clear();
    // Keeps one column even when the table has none.
    m_preview->setColumnCount(std::max(n, 1));
    QStringList headings;
    for (int c = 1; c <= n; ++c)
        headings << QString::number(c);
    m_preview->setHeaderLabels(headings);
    const Twips twips = Twips::of(*this);
    // In twips. Up to nine columns get 1500 each; beyond that a fixed total is shared out so that
    // many columns still fit: 10 columns give 11400 / 11, rounded to 1036, and 18 give 600.
    const int width = n <= 9 ? 1500 : int(std::lround(11400.0 / (n + 1)));
    for (int c = 0; c < n; ++c)
        m_preview->setColumnWidth(c, twips.toPixels(width));
    QList<QTreeWidgetItem*> items;
    // Cells beyond the column count are cut off; a shorter record just leaves its last cells
    // empty.
    for (const QStringList& record : m_import.table().records)
        items << new QTreeWidgetItem(record.mid(0, n));
    m_preview->addTopLevelItems(items);
    m_result->setText(m_import.resultText());
}

// Takes a snapshot of the current mapping. A chooser changed afterwards has no effect on the list
// or on the import until this runs again. Item i of the list belongs to m_rows[i], and
// importChecked() relies on that, so the two must be filled together and keep the same order.
void SupplierImportWindow::assign() {
    m_rows = m_import.assigned();
    m_assignment->clear();
    QList<QTreeWidgetItem*> items;
    for (const Supplier& s : m_rows) {
        QStringList cells = {QString()};
        for (int f = 0; f < Supplier::kFieldCount; ++f)
            cells << s.text(Supplier::Field(f));
        auto* item = new QTreeWidgetItem(cells);
        // An item gets a check box only once a check state is set, so this line is needed although
        // the box starts out empty.
        item->setCheckState(0, Qt::Unchecked);
        items << item;
    }
    m_assignment->addTopLevelItems(items);
    m_preview->hide();
    m_assignment->show();
    m_all->show();
    m_all->setEnabled(!m_rows.isEmpty());
    m_importButton->setEnabled(!m_rows.isEmpty());
}

// Only switches the view back. m_rows and the ticks stay in memory, and the disabled button keeps
// them from being imported while they are out of sight.
void SupplierImportWindow::cancelAssignment() {
    m_assignment->hide();
    m_all->hide();
    m_preview->show();
    m_importButton->setEnabled(false);
}

void SupplierImportWindow::checkAll(bool on) {
    for (int i = 0; i < m_assignment->topLevelItemCount(); ++i)
        m_assignment->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Collects the ticks in row order, lets SupplierImport pick the rows to store, and hands them to
// the store. With three rows and the last two ticked, the list passed on is false, true, true.
// Returns 0 both when there is nothing to store and when storing failed; only the second case
// shows a message.
int SupplierImportWindow::importChecked() {
    QList<bool> checked;
    for (int i = 0; i < m_assignment->topLevelItemCount(); ++i)
        checked << (m_assignment->topLevelItem(i)->checkState(0) == Qt::Checked);
    const QList<Supplier> rows = SupplierImport::importable(m_rows, checked);
    if (rows.isEmpty())
        return 0;
    // Centres the panel over half the width and a third of the height: in a window of 800 x 600 it
    // starts at 200, 200 and measures 400 x 200.
    m_wait->setGeometry(rect().adjusted(width() / 4, height() / 3, -width() / 4, -height() / 3));
    m_progress->setRange(0, int(rows.size()));
    m_progress->setValue(0);
    m_wait->show();
    m_wait->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to come before the events are processed, otherwise a second click on "importieren" could
    // start another import inside this one.
    setEnabled(false);
    // Gives the panel a chance to be painted before the storing keeps this thread busy.
    QApplication::processEvents();
    QString error;
    const int stored = SupplierStore(m_session).addAll(
        rows,
        [this](int done, int) {
            m_progress->setValue(done);
            // Lets the bar repaint between rows but holds back clicks and keys until the storing
            // is over.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &error);
    // Window and cursor are restored before any message appears, so the user isn't left with a
    // wait cursor in front of it. Each override cursor set needs exactly one restore.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_wait->hide();
    // On failure the window stays open with its ticks, so the user can try again.
    if (stored == 0) {
        if (m_session.prompts)
            m_session.prompts->inform(QStringLiteral("Lieferanten - Import"),
                                      QStringLiteral("Die Lieferanten wurden nicht importiert: ") +
                                          error,
                                      PromptService::Icon::Error);
        return 0;
    }
    // The callback may close this window, so after it only the local count is used.
    back();
    return stored;
}

// Reached from the button, after a successful import and, for an empty path, through a queued call
// from the constructor. The queue delays that last call until control is back in the event loop,
// so the owner's callback doesn't run while the window is still being built.
void SupplierImportWindow::back() {
    if (m_back)
        m_back();
}
