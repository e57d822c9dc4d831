/*
 * Edits the deposit kinds held by DepositKindSettings, with m_id as the link between list and
 * form: 0 stands for a new kind, another value for the kind being changed. rowClicked() and
 * newKind() open the form, save() and removeKind() act on m_id, and loadList() rebuilds the rows
 * and sets which controls are enabled. loadList() leaves m_id and the typed texts alone, so save()
 * can reopen the form after a failed attempt.
 */
#include "office/windows/DepositKindsWindow.h"

#include "foundation/Money.h"
#include "office/windows/FillTaxCombo.h"
#include "office/windows/OfficeFormKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Column positions in m_list. The order must match the headings in the constructor and the cells
// that loadList() puts into a row.
enum Column { Nr, Pfand, MwSt, Bezeichnung };
}

DepositKindsWindow::DepositKindsWindow(Session& session, const StatusTexts& status, QWidget* parent)
    : QWidget(parent), m_settings(session) {
    setObjectName(QStringLiteral("of_frmSettPfand"));
    setWindowTitle(QStringLiteral("Pfand und Leergut"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);

    auto* frame = new QGroupBox(QStringLiteral(" Pfand - Leergut "), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);

    auto* left = new QVBoxLayout;
    m_list = OfficeFormKit::list("LvPfand", QStringLiteral("Pfandarten"),
                                 {QStringLiteral("Nr."), QStringLiteral("Pfand"),
                                  QStringLiteral("MwSt."), QStringLiteral("Bezeichnung")},
                                 frame);
    m_list->headerItem()->setTextAlignment(Pfand, Qt::AlignRight | Qt::AlignVCenter);
    m_list->headerItem()->setTextAlignment(MwSt, Qt::AlignCenter);
    // Designed widths in twips: 540, 850, 850, 3090 (twice as wide here for a finger's rows).
    m_list->setColumnWidth(Nr, 70);
    m_list->setColumnWidth(Pfand, 110);
    m_list->setColumnWidth(MwSt, 110);
    m_list->setColumnWidth(Bezeichnung, 330);
    m_new = OfficeFormKit::button(QStringLiteral("neu"), "cmdNew", frame);
    left->addWidget(m_list, 1);
    left->addWidget(m_new, 0, Qt::AlignLeft);
    row->addLayout(left, 3);

    auto* form = new QGridLayout;
    m_amount = OfficeFormKit::field("txtNewPfand", QStringLiteral("Pfand"), frame);
    m_name = OfficeFormKit::field("txtNewPfandBez", QStringLiteral("Bezeichnung"), frame);
    m_tax = new QComboBox(frame);
    m_tax->setObjectName(QStringLiteral("ComboTax"));
    m_tax->setAccessibleName(QStringLiteral("MwSt."));
    // The combo box is not made by OfficeFormKit, so it takes its height from the amount field
    // beside it.
    m_tax->setMinimumHeight(m_amount->minimumHeight());
    m_save = OfficeFormKit::button(QStringLiteral("speichern"), "cmdSave", frame);
    m_delete = OfficeFormKit::button(QStringLiteral("löschen"), "cmdDelete", frame);
    form->addWidget(OfficeFormKit::label(QStringLiteral("Pfand:"), m_amount, frame), 0, 0);
    form->addWidget(m_amount, 0, 1);
    form->addWidget(OfficeFormKit::label(QStringLiteral("Bezeichnung:"), m_name, frame), 1, 0);
    form->addWidget(m_name, 1, 1);
    form->addWidget(OfficeFormKit::label(QStringLiteral("MwSt.:"), m_tax, frame), 2, 0);
    form->addWidget(m_tax, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    form->addLayout(buttons, 3, 0, 1, 2);
    // Row 4 holds nothing; it takes the spare height so that the fields stay together at the top.
    form->setRowStretch(4, 1);
    row->addLayout(form, 2);

    connect(m_list, &QTreeWidget::itemClicked, this, &DepositKindsWindow::rowClicked);
    connect(m_new, &QPushButton::clicked, this, &DepositKindsWindow::newKind);
    connect(m_save, &QPushButton::clicked, this, &DepositKindsWindow::save);
    connect(m_delete, &QPushButton::clicked, this, &DepositKindsWindow::removeKind);
    // Typing a new amount takes the light red away.
    connect(m_amount, &QLineEdit::textEdited, this,
            [this] { OfficeFormKit::markForCorrection(m_amount, false); });

    // The rates are kept because save() looks up the chosen rate in m_rates by the combo's index.
    // Both must therefore keep the same order, and the rates must be loaded before the combo is
    // filled.
    m_rates = m_settings.rates();
    FillTaxCombo(m_tax, m_rates, std::nullopt);
    loadList();
    if (status)
        status(QStringLiteral("Einstellungen"), QStringLiteral(" Pfand / Leergut"));
}

void DepositKindsWindow::setFieldsEnabled(bool on) {
    // The casts give the list one element type; the compiler cannot deduce it from pointers to
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(m_amount), static_cast<QWidget*>(m_name),
                       static_cast<QWidget*>(m_tax)})
        w->setEnabled(on);
}

// The tax combo and m_id are not touched here; callers that start a new kind reset them
// separately.
void DepositKindsWindow::emptyFields() {
    m_amount->clear();
    m_name->clear();
    OfficeFormKit::markForCorrection(m_amount, false);
}

void DepositKindsWindow::loadList() {
    m_list->clear();
    for (const DepositKind& k : m_settings.kinds()) {
        // A kind without a rate gets an empty cell, which keeps it apart from a kind whose rate is
        // 0.
        auto* item = new QTreeWidgetItem(
            m_list, {QString::number(k.id), Money::format(k.price),
                     k.taxMissing ? QString() : Money::formatNumber(k.tax, 6), k.name});
        // rowClicked() reads the ID from here as a number and so does not depend on the text of
        // the cell.
        item->setData(Nr, Qt::UserRole, k.id);
        item->setTextAlignment(Pfand, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(MwSt, Qt::AlignCenter);
    }
    // With no kinds yet, the form is opened at once so that the first can be typed without
    // pressing "neu". Otherwise it stays locked until a row or "neu" is chosen. Delete is off in
    // both cases because no row is chosen after a rebuild.
    const bool empty = m_list->topLevelItemCount() == 0;
    m_new->setEnabled(true);
    m_delete->setEnabled(false);
    setFieldsEnabled(empty);
    m_save->setEnabled(empty);
}

void DepositKindsWindow::rowClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The kind is read again by its ID instead of being taken from the cells, so the form shows
    // the stored values even if they changed since the list was loaded.
    const std::optional<DepositKind> kind =
        m_settings.find(item->data(Nr, Qt::UserRole).toLongLong());
    if (!kind) {
        // The rebuild deletes the clicked item, so item must not be used after this call.
        loadList(); // deleted meanwhile (another register)
        return;
    }
    m_id = kind->id;
    m_amount->setText(Money::format(kind->price));
    OfficeFormKit::markForCorrection(m_amount, false);
    m_name->setText(kind->name);
    // A missing rate is passed as nullopt, not as 0, which would be a real rate.
    FillTaxCombo(m_tax, m_rates,
                 kind->taxMissing ? std::nullopt : std::optional<double>(kind->tax));
    setFieldsEnabled(true);
    m_new->setEnabled(true);
    m_save->setEnabled(true);
    m_delete->setEnabled(true);
}

void DepositKindsWindow::newKind() {
    // ID 0 makes the next save() add a kind instead of changing the one edited before.
    m_id = 0;
    emptyFields();
    setFieldsEnabled(true);
    if (m_tax->count() > 0)
        m_tax->setCurrentIndex(0);
    m_list->clearSelection();
    m_delete->setEnabled(false);
    m_save->setEnabled(true);
    m_amount->setFocus();
}

void DepositKindsWindow::save() {
    const int index = m_tax->currentIndex();
    // currentIndex() is -1 when nothing is chosen, for example in an empty combo. The range check
    // then passes a default TaxRate instead of reading outside m_rates.
    const TaxRate rate = index >= 0 && index < m_rates.size() ? m_rates.at(index) : TaxRate{};
    const DepositKindSettings::Outcome out =
        m_settings.save(m_id, m_amount->text(), m_name->text(), rate);
    // This returns before loadList(), which would lock the form, so the amount, the name and m_id
    // all stay for correction.
    if (out == DepositKindSettings::Outcome::BadAmount) {
        // The typed amount stays to be corrected.
        OfficeFormKit::markForCorrection(m_amount, true);
        m_amount->setFocus();
        return;
    }
    if (out == DepositKindSettings::Outcome::Saved) {
        emptyFields();
        if (m_tax->count() > 0)
            m_tax->setCurrentIndex(0);
        m_id = 0;
    }
    loadList();
    // loadList() has just locked the form if there are kinds in the list, so a failed change must
    // unlock it again. The typed texts are still there. For example, a failed save of kind 7
    // leaves m_id at 7, with save and delete enabled.
    if (out != DepositKindSettings::Outcome::Saved && m_id != 0) {
        // The kind being edited stays open for another try.
        setFieldsEnabled(true);
        m_save->setEnabled(true);
        m_delete->setEnabled(true);
    } else if (out == DepositKindSettings::Outcome::Missing) {
        setFieldsEnabled(true);
        m_save->setEnabled(true);
    }
}

void DepositKindsWindow::removeKind() {
    // When the removal fails, the kind stays open in the form and the list is not reloaded.
    if (!m_settings.remove(m_id))
        return;
    m_id = 0;
    emptyFields();
    loadList();
}
