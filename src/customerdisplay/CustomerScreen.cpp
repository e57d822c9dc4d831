/*
 * Holds the customer window's content: a table model of the sales lines plus three label texts.
 * Rows enter through addRow and leave through clearList, while the label setters store finished
 * text and emit labelsChanged without saying which label changed, so a listener has to read them
 * again. One alignment rule serves both headers and cells.
 */
#include "customerdisplay/CustomerScreen.h"

namespace {
constexpr int kTotalWidth = 20;

// Quantities centred, names left, amounts right; headers as their columns.
Qt::Alignment alignment(int column) {
    switch (column) {
    case CustomerScreen::Quantity:
        return Qt::AlignCenter;
    case CustomerScreen::Name:
        return Qt::AlignLeft | Qt::AlignVCenter;
    default:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
}
} // namespace

CustomerScreen::CustomerScreen(QObject* parent)
    : QObject(parent), m_list(0, ColumnCount), m_total(QStringLiteral("Gesamt: 0,00")),
      m_change(QStringLiteral("Zurück: 0,00")), m_greeting(QStringLiteral("Herzlich Willkommen")) {
    m_list.setHorizontalHeaderLabels({QStringLiteral("ANZ."), QStringLiteral("ARTIKEL"),
                                      QStringLiteral("PREIS"), QStringLiteral("GESAMT")});
    for (int c = 0; c < ColumnCount; ++c)
        m_list.horizontalHeaderItem(c)->setTextAlignment(alignment(c));
}

void CustomerScreen::clearList() {
    // Removing the rows keeps the column headers, which clear() on the model would drop.
    m_list.removeRows(0, m_list.rowCount());
}

void CustomerScreen::addRow(const QString& quantity, const QString& name, const QString& unitPrice,
                            const QString& lineTotal) {
    QList<QStandardItem*> items;
    const QString cells[ColumnCount] = {quantity, name, unitPrice, lineTotal};
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QStandardItem(cells[c]);
        item->setEditable(false);
        item->setTextAlignment(alignment(c));
        items << item;
    }
    // The model takes ownership of the items. The signal follows the append, so its row index
    // already exists.
    m_list.appendRow(items);
    emit lastRowChanged(m_list.rowCount() - 1);
}

QString CustomerScreen::totalLabel(const QString& formattedTotal) {
    // "12,50" has 5 characters and gets 15 blanks. A total longer than 20 gets none, since qMax
    // keeps the count from going negative.
    return QStringLiteral("Gesamt: ") +
           QString(qMax(0, kTotalWidth - int(formattedTotal.size())), QLatin1Char(' ')) +
           formattedTotal;
}

void CustomerScreen::setTotal(const QString& formattedTotal) {
    m_total = totalLabel(formattedTotal);
    // Emptied before the signal, so listeners never see the new total beside the old change.
    m_change.clear();
    emit labelsChanged();
}

void CustomerScreen::setChange(const QString& text) {
    m_change = text;
    emit labelsChanged();
}

void CustomerScreen::setGreeting(const QString& text) {
    m_greeting = text;
    emit labelsChanged();
}
