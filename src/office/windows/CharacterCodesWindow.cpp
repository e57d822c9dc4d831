/*
 * Edits the character and code pairs held by CharacterCodeSettings, one at a time. m_index ties
 * the form to the list: it is the clicked row's position, or empty while a new pair is typed or
 * nothing is open. rowClicked() and newEntry() set it and fill the form, and save() and
 * removeEntry() pass it to the settings. A success goes through showLists(), which reads the
 * entries afresh and closes the form; a refused save leaves the form open with its texts.
 */
#include "office/windows/CharacterCodesWindow.h"

#include "office/windows/OfficeFormKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the list with its form in one box and the printing panel in the other. showLists() runs
// near the end because it needs the list, the fields and the buttons. status is called once here
// and not kept.
CharacterCodesWindow::CharacterCodesWindow(Session& session, const StatusTexts& status,
                                           QWidget* parent)
    : QWidget(parent), m_settings(session) {
    setObjectName(QStringLiteral("of_frmSettSondernzeichen"));
    setWindowTitle(QStringLiteral("Sondernzeichen"));
    setAccessibleName(windowTitle());
    setAutoFillBackground(true);

    auto* outer = new QHBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral(" Sonderzeichen "), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* v = new QVBoxLayout(frame);
    m_list = OfficeFormKit::list(
        "lvZeichen", QStringLiteral("Sonderzeichen"),
        {QStringLiteral("Nr."), QStringLiteral("Zeichen"), QStringLiteral("Code")}, frame);
    m_list->setHeaderHidden(true);
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 100);
    m_list->setColumnWidth(2, 110);
    v->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_delete = OfficeFormKit::button(QStringLiteral("löschen"), "cmdDelete", frame);
    m_save = OfficeFormKit::button(QStringLiteral("speichern"), "cmdSave", frame);
    m_new = OfficeFormKit::button(QStringLiteral("neu"), "cmdNew", frame);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_save);
    buttons->addWidget(m_new);
    v->addLayout(buttons);
    auto* fields = new QGridLayout;
    m_character = OfficeFormKit::field("txtNewZ", QStringLiteral("Zeichen"), frame);
    m_code = OfficeFormKit::field("txtNewZC", QStringLiteral("Code"), frame);
    m_character->setMaxLength(8);
    fields->addWidget(OfficeFormKit::label(QStringLiteral("Zeichen:"), m_character, frame), 0, 0);
    fields->addWidget(m_character, 0, 1);
    fields->addWidget(OfficeFormKit::label(QStringLiteral("Code:"), m_code, frame), 0, 2);
    fields->addWidget(m_code, 0, 3);
    v->addLayout(fields);
    outer->addWidget(frame, 1);

    auto* ascii = new QGroupBox(QStringLiteral(" ASCII - Code "), this);
    ascii->setObjectName(QStringLiteral("Frame2"));
    auto* a = new QVBoxLayout(ascii);
    auto* text = new QLabel(
        QStringLiteral("Ersetzen Sie  die Symbole, die unkorrekt ausgedruckt werden. "), ascii);
    text->setWordWrap(true);
    auto* print =
        OfficeFormKit::button(QStringLiteral("ASCII - Code drucken"), "cmdPrintCode", ascii);
    a->addWidget(text);
    a->addWidget(print);
    a->addStretch(1);
    outer->addWidget(ascii, 1);

    connect(m_list, &QTreeWidget::itemClicked, this, &CharacterCodesWindow::rowClicked);
    connect(m_new, &QPushButton::clicked, this, &CharacterCodesWindow::newEntry);
    connect(m_save, &QPushButton::clicked, this, &CharacterCodesWindow::save);
    connect(m_delete, &QPushButton::clicked, this, &CharacterCodesWindow::removeEntry);
    connect(print, &QPushButton::clicked, this, &CharacterCodesWindow::printCodes);
    // textEdited comes from typing, not from setText() or clear(). That is why rowClicked() and
    // newEntry() take the mark away themselves.
    for (QLineEdit* e : {m_character, m_code})
        connect(e, &QLineEdit::textEdited, this,
                [e] { OfficeFormKit::markForCorrection(e, false); });

    showLists();
    if (status)
        status(QStringLiteral("Einstellungen"), QStringLiteral("Sondernzeichen"));
}

// The form has three states: (false, false) leaves the list and "neu", (true, true) opens an
// existing entry, and (true, false) opens a new one, which has nothing to delete. The captions are
// not members, so they are found through their buddy. The explanatory text beside the form has
// neither field as its buddy and stays visible.
void CharacterCodesWindow::showEditing(bool fields, bool remove) {
    m_character->setVisible(fields);
    m_code->setVisible(fields);
    // The labels go with their fields.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == m_character || l->buddy() == m_code)
            l->setVisible(fields);
    m_save->setVisible(fields);
    m_delete->setVisible(remove);
    m_new->setVisible(true);
}

void CharacterCodesWindow::showLists() {
    m_list->clear();
    const QList<CharacterCodeSettings::Entry> rows = m_settings.entries();
    for (int i = 0; i < rows.size(); ++i) {
        // The number shown is one higher than the index: entry 0 appears as "1", while m_index and
        // the settings count from 0.
        auto* item = new QTreeWidgetItem(
            m_list, {QString::number(i + 1), rows.at(i).character, rows.at(i).code});
        item->setTextAlignment(1, Qt::AlignCenter);
        item->setTextAlignment(2, Qt::AlignCenter);
    }
    // An index taken from the earlier list may point at another entry after a removal, so it must
    // not survive a reload.
    m_index.reset();
    showEditing(false, false);
}

void CharacterCodesWindow::rowClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The row position can serve as the entry index because showLists() adds one row per entry in
    // the order of entries(). Sorting the list or inserting other rows would make save() and
    // removeEntry() hit the wrong entry.
    m_index = m_list->indexOfTopLevelItem(item);
    m_character->setText(item->text(1));
    m_code->setText(item->text(2));
    OfficeFormKit::markForCorrection(m_character, false);
    OfficeFormKit::markForCorrection(m_code, false);
    showEditing(true, true);
}

void CharacterCodesWindow::newEntry() {
    // An empty index is what tells save() that this is a new entry. The selection goes too, so
    // that no row looks as if it were being edited.
    m_index.reset();
    m_list->clearSelection();
    m_character->clear();
    m_code->clear();
    OfficeFormKit::markForCorrection(m_character, false);
    OfficeFormKit::markForCorrection(m_code, false);
    showEditing(true, false);
    m_character->setFocus();
}

// With a marked field nothing is reloaded: the typed texts and m_index stay, and the focus goes to
// the field to correct. The list is read again and the form closed when the settings report the
// entry as saved.
void CharacterCodesWindow::save() {
    const CharacterCodeSettings::Outcome out =
        m_settings.save(m_index, m_character->text(), m_code->text());
    if (out.marked != CharacterCodeSettings::Field::None) {
        QLineEdit* field =
            out.marked == CharacterCodeSettings::Field::Character ? m_character : m_code;
        OfficeFormKit::markForCorrection(field, true);
        field->setFocus();
        return;
    }
    if (out.saved)
        showLists();
}

void CharacterCodesWindow::removeEntry() {
    // m_index is tested before it is dereferenced, since the slot may be called with no entry
    // open. If the removal fails, the list and the form stay as they are.
    if (m_index && m_settings.remove(*m_index))
        showLists();
}

void CharacterCodesWindow::printCodes() {
    m_settings.printCodeTable();
}
