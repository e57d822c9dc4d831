#pragma once
#include <QList>
#include <QString>

// Lists read from the database repeat most of their texts from one row to the next (the
// payment "Bar", "0", the day): a text equal to the one before it in its column shares that
// one's storage instead of keeping a copy of its own, so a day's list of receipts holds a
// fraction of the memory.
class RepeatedTexts {
public:
    QString share(int column, const QString& text) {
        if (column >= m_last.size())
            m_last.resize(column + 1);
        QString& last = m_last[column];
        if (text != last)
            last = text;
        return last;
    }

private:
    QList<QString> m_last;
};
