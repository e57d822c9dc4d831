#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// One rotating copy a day of the shared database, made by whichever register closes first:
// TBL_CONFIG "LetzteDBKopie" holds the time of the last copy ("yyyy-MM-ddTHH:mm:ss"). A
// register takes the copy over by moving that time on only while the row still holds what it
// read (compare and set in one statement), so of four registers closing at once one copies.
class DailyCopyClaim {
public:
    explicit DailyCopyClaim(const QSqlDatabase& db) : m_db(db) {}

    // True when the last copy is a day old or more (or there is none) and this register now
    // holds the claim; false when a copy is not due or another register took it.
    bool claim(const QDateTime& now);
    // A copy that failed gives the claim back: the time of the copy before it is stored again,
    // so the next register to close tries once more.
    void release();

    static QString settingName() { return QStringLiteral("LetzteDBKopie"); }

private:
    QSqlDatabase m_db;
    QString m_previous;
    QString m_claimed;
};
