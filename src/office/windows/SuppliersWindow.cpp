/*
 * Keeps the supplier list and the form for one supplier in step with the store. Clicking a row
 * loads that supplier into the fields and puts its number in m_id; saving then updates that
 * record, while an empty m_id makes saving add a new one. After a save or a delete the list is
 * read again and the form emptied, which also ends the selection held in m_id. Export writes the
 * active suppliers to a file, and import only picks and checks a file before passing its path to
 * the owner's callback.
 */
#include "office/windows/SuppliersWindow.h"

#include "foundation/PromptService.h"
#include "foundation/ScreenKeyboard.h"
#include "foundation/Session.h"
#include "office/SupplierFile.h"
#include "office/windows/OfficeFormKit.h"
#include "ui/SortListByColumn.h"
#include "ui/WindowsColour.h"
#include "ui/windows/TouchStyle.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral(" Lieferanten");

// One line of the form. An asterisk in the caption marks a mandatory field for the eye only: it is
// stripped for the accessible name, and the check itself is made by SupplierStore::firstMissing().
struct FieldSpec {
    Supplier::Field field;
    const char* name;
    const char* caption;
    int maxLength;
};
// In the frame's order; PLZ and Ort share the line "PLZ/Ort".
const FieldSpec kSpecs[] = {
    {Supplier::Firma, "txtFirma", "Firma*", 40},
    {Supplier::Kontaktperson, "txtKontakt", "Kontakt", 55},
    {Supplier::Strasse, "txtStrasse", "Straße", 55},
    {Supplier::Plz, "txtPLZ", "PLZ/Ort", 18},
    {Supplier::Ort, "txtOrt", "Ort", 30},
    {Supplier::Land, "txtLand", "Land", 30},
    {Supplier::Telefon, "txtTelefon", "Telefon", 24},
    {Supplier::Telefax, "txtFax", "Fax", 24},
    {Supplier::Email, "txtEmail", "E-Mail", 40},
    {Supplier::Usid, "txtUSTID", "USTID.", 20},
    {Supplier::Steuernummer, "txtSteuernr", "Steuernr.*", 20},
    {Supplier::KundenNr, "txtKundennr", "Kundennr.*", 20},
};
} // namespace

// The number is 0xC0C0FF in the Windows order with red in the lowest byte, which gives red 255,
// green 192, blue 192.
QColor SuppliersWindow::missingColour() {
    return WindowsColour::fromNumber(12632319);
}

SuppliersWindow::SuppliersWindow(Session& session, StatusTexts status, OpenImport openImport,
                                 QWidget* parent)
    : QWidget(parent), m_session(session), m_store(session), m_status(std::move(status)),
      m_openImport(std::move(openImport)) {
    setObjectName(QStringLiteral("of_frmLieferanten"));
    setWindowTitle(QStringLiteral("Lieferanten"));
    setAccessibleName(QStringLiteral("Lieferanten"));
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("CSV-Datei:"), this));
    m_path = OfficeFormKit::field("txtCVS", QStringLiteral("CSV-Datei"), this);
    // Filled only by importList(), so the path shown is one that could be opened.
    m_path->setReadOnly(true);
    top->addWidget(m_path, 1);
    QPushButton* import = OfficeFormKit::button(QStringLiteral("importieren"), "cmdImport", this);
    QPushButton* exportButton =
        OfficeFormKit::button(QStringLiteral("exportieren"), "cmdExport", this);
    connect(import, &QPushButton::clicked, this, &SuppliersWindow::importList);
    connect(exportButton, &QPushButton::clicked, this, &SuppliersWindow::exportList);
    top->addWidget(import);
    top->addWidget(exportButton);
    outer->addLayout(top);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frmLieferant"));
    // Two columns of fields beside the buttons, so the list keeps its room at 800 x 600.
    auto* grid = new QGridLayout(frame);
    int row = 0;
    int column = 0;
    // Created when PLZ is reached and used by Ort, so PLZ must stand before Ort in kSpecs;
    // otherwise this pointer would still be null.
    QHBoxLayout* plzOrt = nullptr;
    for (const FieldSpec& spec : kSpecs) {
        QLineEdit* edit =
            OfficeFormKit::field(spec.name, QString::fromUtf8(spec.caption).remove(u'*'), frame);
        edit->setMaxLength(spec.maxLength);
        // Routes presses and focus changes of the field through eventFilter().
        edit->installEventFilter(this);
        // Stored by enum value, not by position in kSpecs. The loops that count through
        // Supplier::Field depend on this, and every field needs an entry in kSpecs or its pointer
        // stays null.
        m_fields[static_cast<size_t>(spec.field)] = edit;
        // Joins the PLZ line: no label and no new row, hence the jump past the rest of the loop.
        if (spec.field == Supplier::Ort) {
            plzOrt->addWidget(edit, 2);
            continue;
        }
        // Firma to Telefon fill rows 0 to 5 on the left, with PLZ and Ort sharing row 3. Fax
        // starts again at row 0, and Kundennr. ends in row 4, so the note below lands in row 5.
        // Moving entries in kSpecs shifts this break.
        if (spec.field == Supplier::Telefax) { // the second column
            row = 0;
            column = 2;
        }
        auto* label = new QLabel(QString::fromUtf8(spec.caption), frame);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        if (spec.field == Supplier::Plz) {
            plzOrt = new QHBoxLayout;
            plzOrt->addWidget(edit, 1);
            grid->addLayout(plzOrt, row, column + 1);
        } else {
            grid->addWidget(edit, row, column + 1);
        }
        ++row;
    }
    auto* note =
        new QLabel(QStringLiteral("mit * gekennzeichnete Felder sind Pflichtfelder"), frame);
    note->setWordWrap(true);
    grid->addWidget(note, row, 2, 1, 2);
    auto* buttons = new QVBoxLayout;
    QPushButton* save = OfficeFormKit::button(QStringLiteral("speichern"), "cmdSave", frame);
    QPushButton* fresh = OfficeFormKit::button(QStringLiteral("neu"), "cmdNew", frame);
    QPushButton* del = OfficeFormKit::button(QStringLiteral("löschen"), "cmdDelete", frame);
    connect(save, &QPushButton::clicked, this, &SuppliersWindow::save);
    connect(fresh, &QPushButton::clicked, this, &SuppliersWindow::clearFields);
    connect(del, &QPushButton::clicked, this, &SuppliersWindow::remove);
    buttons->addWidget(save);
    buttons->addWidget(fresh);
    buttons->addWidget(del);
    buttons->addStretch();
    // Covers rows 0 to 5, the full height of the left column of fields.
    grid->addLayout(buttons, 0, 4, 6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addWidget(frame);

    // Column 0 carries the supplier's number as text. It is hidden from the user, but clickRow()
    // reads the key from it, so it must stay first.
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QString(), QStringLiteral("Firma"),
                                        QStringLiteral("Kontaktperson"), QStringLiteral("Adresse"),
                                        QStringLiteral("Kundennummer")});
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("LvLieferantenList"));
    m_list->setAccessibleName(QStringLiteral("Lieferanten"));
    m_list->setModel(m_model);
    OfficeFormKit::fingerRows(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Company and customer number always in sight; the address takes the room left.
    OfficeFormKit::fitColumns(m_list, 3);
    m_list->setColumnHidden(0, true);
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &SuppliersWindow::sortByColumn);
    // Passes only the row, so a click in any column selects the whole supplier.
    connect(m_list, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { clickRow(index.row()); });
    outer->addWidget(m_list, 1);
    // Needs the finished model. It also calls the status callback, so that must be usable while
    // this window is still being constructed.
    reload();
}

// Runs on the first showing as well, so the list is then read a second time after the constructor.
void SuppliersWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back from the import window: the new suppliers are in the list.
    reload();
}

// A press in a field turns it white and aims the on-screen keyboard at it. Gaining focus without a
// press whitens only the Firma field and leaves the keyboard alone. The event is passed on to the
// base class, not swallowed, so the field still places its cursor as usual.
bool SuppliersWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (event->type() == QEvent::MouseButtonPress ||
                 (event->type() == QEvent::FocusIn && edit == field(Supplier::Firma)))) {
        TouchStyle::markField(edit, QColor(Qt::white));
        if (event->type() == QEvent::MouseButtonPress && m_session.keyboard)
            m_session.keyboard->aimAt(edit);
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds every row from the active suppliers. The cells must follow the header order: number,
// company, contact, address, customer number. Ticks are lost and the rows return to the store's
// order, even if the user had sorted them; m_id and the fields are left as they are.
void SuppliersWindow::reload() {
    m_model->removeRows(0, m_model->rowCount());
    const QList<Supplier> suppliers = m_store.active();
    for (const Supplier& s : suppliers) {
        QList<QStandardItem*> items;
        for (const QString& text :
             {QString::number(s.id), s.text(Supplier::Firma), s.text(Supplier::Kontaktperson),
              s.addressText(), s.text(Supplier::KundenNr)})
            items << new QStandardItem(text);
        m_model->appendRow(items);
    }
    // The placeholder row has an empty key, which is how clickRow() tells it from a supplier.
    if (suppliers.isEmpty())
        m_model->appendRow(
            {new QStandardItem(QString()), new QStandardItem(QStringLiteral("Keine"))});
    if (m_status)
        m_status(kTitle, suppliers.isEmpty()
                             ? QStringLiteral(" keine Lieferanten ")
                             : QStringLiteral(" Lieferanten %1 ").arg(suppliers.size()));
}

// Loads the clicked supplier afresh from the store instead of from the list, since the list shows
// only some of the fields.
void SuppliersWindow::clickRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString key = m_model->item(row, 0)->text();
    // Drops the selection but keeps the text in the fields, so a following save adds it as a new
    // supplier.
    if (key.isEmpty()) { // "Keine"
        m_id.clear();
        return;
    }
    // If the store no longer finds the number, the earlier selection, ticks and fields stay
    // untouched.
    const std::optional<Supplier> s = m_store.find(key.toLongLong());
    if (!s)
        return;
    // The tick in the company column works like a radio button: setting one row clears the others.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->item(r, 1)->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
    m_list->setCurrentIndex(m_model->index(row, 1));
    // Null fields are skipped below, so without this step they would keep the text of the supplier
    // shown before.
    for (QLineEdit* e : m_fields)
        e->clear();
    for (int f = 0; f < Supplier::kFieldCount; ++f)
        if (!s->isNull(Supplier::Field(f)))
            m_fields[static_cast<size_t>(f)]->setText(s->text(Supplier::Field(f)));
    // From here on save() updates this record and remove() applies to it.
    m_id = key;
}

// Clicking column 1 three times gives descending, ascending, descending; a click on column 3 after
// that starts with descending again.
void SuppliersWindow::sortByColumn(int column) {
    // The first click sorts descending, each further click on the same column turns it round.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::DescendingOrder
                      ? Qt::AscendingOrder
                      : Qt::DescendingOrder;
    m_sortColumn = column;
    // Holds back repainting while the rows are moved, and must be switched on again afterwards or
    // the list would stay frozen.
    m_list->setUpdatesEnabled(false);
    SortListByColumn(*m_model, column, m_sortOrder,
                     column == 0 ? ListSort::Numeric : ListSort::Natural);
    m_list->setUpdatesEnabled(true);
}

// Also serves the "neu" button: emptying m_id is what turns the next save from an update into an
// addition.
void SuppliersWindow::clearFields() {
    for (QLineEdit* e : m_fields) {
        e->clear();
        TouchStyle::markField(e, QColor());
    }
    m_id.clear();
}

// Gathers the form into a Supplier. An empty m_id converts to 0, the value for a supplier that has
// no record yet. Empty fields are passed to set() as empty text too.
Supplier SuppliersWindow::typed() const {
    Supplier s;
    s.id = m_id.toLongLong();
    for (int f = 0; f < Supplier::kFieldCount; ++f)
        s.set(Supplier::Field(f), m_fields[static_cast<size_t>(f)]->text());
    return s;
}

// Checks first, then stores. When a mandatory field is missing, the method ends before the reload,
// so the typed text stays and the user can complete it. Only the first missing field is marked;
// the next one shows up at the next attempt.
void SuppliersWindow::save() {
    const Supplier s = typed();
    if (const std::optional<Supplier::Field> missing = SupplierStore::firstMissing(s)) {
        // The focus first: moving it into "Firma*" gives that field its white back.
        field(*missing)->setFocus();
        TouchStyle::markField(field(*missing), missingColour());
        return;
    }
    // With m_id "12" the record is updated; with "" or "0" it is added, and an addition counts as
    // stored only if the number returned is above 0.
    const bool stored =
        !m_id.isEmpty() && m_id != QStringLiteral("0") ? m_store.update(s) : m_store.add(s) > 0;
    if (!stored && m_session.prompts)
        m_session.prompts->inform(QStringLiteral("Lieferanten"),
                                  QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."),
                                  PromptService::Icon::Error);
    reload();
    clearFields();
}

// Does nothing without a selected supplier. Otherwise the list is read again and the form emptied,
// whatever the answer to the question was.
void SuppliersWindow::remove() {
    if (m_id.isEmpty())
        return;
    // Without a prompt service nobody can be asked, and the deletion counts as confirmed.
    const bool yes =
        !m_session.prompts ||
        m_session.prompts->confirm(
            QStringLiteral("Lieferant löschen..."),
            QStringLiteral("Achtung!\r\n\r\nWollen Sie wirklich den Lieferanten löschen?"),
            {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, PromptService::Icon::Warning);
    // The supplier is deactivated, not erased; the reload below asks the store for active
    // suppliers only. "0" stands for no stored record and is skipped.
    if (yes && m_id != QStringLiteral("0"))
        m_store.deactivate(m_id.toLongLong());
    reload();
    clearFields();
}

// Exports what the store holds, not what is typed in the form or how the list is sorted. With no
// active suppliers it returns before asking for a file name.
void SuppliersWindow::exportList() {
    const QList<Supplier> suppliers = m_store.active();
    if (suppliers.isEmpty() || !m_session.prompts)
        return;
    QString path = m_session.prompts->saveFileName(
        QStringLiteral("Lieferanten exportieren"),
        m_session.home.resolve(QStringLiteral("Lieferanten.csv")), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // Adds the ending only where there is none: "Liste" becomes "Liste.csv", while "Liste.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    QString error;
    if (!SupplierFile::writeExport(path, suppliers, &error)) {
        m_session.prompts->inform(QStringLiteral("Lieferanten"), error, PromptService::Icon::Error);
        return;
    }
    m_session.prompts->inform(QStringLiteral("Lieferanten"),
                              QStringLiteral("Ihre Daten wurden erfolgreich in '") + path +
                                  QStringLiteral("' exportiert."));
}

// Chooses the file and hands over its path; the contents are read by the import window. The white
// at the start removes the mark left by an earlier cancelled choice.
void SuppliersWindow::importList() {
    TouchStyle::markField(m_path, QColor(Qt::white));
    if (!m_session.prompts)
        return;
    const QString path = m_session.prompts->openFileName(
        QStringLiteral("Lieferanten importieren"), m_session.home.resolve(QString()),
        QStringLiteral("Lieferantenlisten (*.csv *.xls);;CSV (*.csv);;Excel-Dateien (*.xls)"));
    // A cancelled dialog marks the path field like a missing mandatory field. The path from an
    // earlier choice stays in it.
    if (path.isEmpty()) {
        TouchStyle::markField(m_path, missingColour());
        return;
    }
    // Opened only to see whether the file can be read. On failure the path field is emptied and no
    // import starts.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_path->clear();
        return;
    }
    // Releases the file before the import window opens it for itself.
    probe.close();
    m_path->setText(path);
    if (m_openImport)
        m_openImport(path);
}
