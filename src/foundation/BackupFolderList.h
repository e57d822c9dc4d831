#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The backup list of the database settings: the database files and archives of the backup
// folder ("mdb", "posdb", "zip"), by name.
class BackupFolderList {
public:
    struct Row {
        QString name;
        qint64 kilobytes = 0; // bytes / 1000, a half rounded to the even number
        QDateTime created;    // the file's birth time where the file system keeps one, else
                              // its last change
    };
    static QList<Row> read(const QString& folder);
    static qint64 kilobytes(qint64 bytes);
    // "dd.MM.yyyy hh:mm:ss"
    static QString dateText(const QDateTime& when);
};
