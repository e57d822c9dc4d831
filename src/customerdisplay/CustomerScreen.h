#pragma once
#include <QObject>
#include <QStandardItemModel>
#include <QString>

// What the customer window on the second monitor shows: the list "ANZ.", "ARTIKEL", "PREIS",
// "GESAMT" mirroring the register's lines, the total and change labels and the greeting. The
// register writes it; the window only displays it.
class CustomerScreen : public QObject {
    Q_OBJECT
public:
    enum Column { Quantity = 0, Name, UnitPrice, LineTotal, ColumnCount };

    explicit CustomerScreen(QObject* parent = nullptr);

    QStandardItemModel* list() { return &m_list; }
    QString totalText() const { return m_total; }
    QString changeText() const { return m_change; }
    QString greetingText() const { return m_greeting; }

    void clearList();
    void addRow(const QString& quantity, const QString& name, const QString& unitPrice,
                const QString& lineTotal);
    // "Gesamt: " followed by (20 - length of the total) blanks and the total; empties the change
    // label, as every new total does.
    void setTotal(const QString& formattedTotal);
    void setChange(const QString& text);
    void setGreeting(const QString& text);

    static QString totalLabel(const QString& formattedTotal);

signals:
    void labelsChanged();
    // The last row changed; the window shows and selects it.
    void lastRowChanged(int row);

private:
    QStandardItemModel m_list;
    QString m_total;
    QString m_change;
    QString m_greeting;
};
