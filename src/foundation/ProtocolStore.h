#pragma once
#include "foundation/HomeFolder.h"

#include <QSqlDatabase>
#include <QString>

class FileSystemProbe;

// The protocol database data/protokol.posdb and its spare copy defaultbackup/protokol.posdb.
// A lost protocol database comes back from the spare; at the very first start of a till
// (no settings, no copies of them, no spare) both are made. The connection is the
// Database's protocol connection.
class ProtocolStore {
public:
    ProtocolStore(const HomeFolder& home, const FileSystemProbe& probe);
    ~ProtocolStore();
    ProtocolStore(const ProtocolStore&) = delete;
    ProtocolStore& operator=(const ProtocolStore&) = delete;

    // Opens (restores, or at the first start makes) the protocol database; replaces an open
    // connection. False with a German description in lastError().
    bool open();
    void close();
    QSqlDatabase connection() const;
    QString lastError() const { return m_lastError; }
    // The last open() copied the spare over a missing protocol database.
    bool restored() const { return m_restored; }
    // The last open() found neither settings (nor their copies) nor a spare nor any entry.
    bool isFirstStart() const { return m_firstStart; }

    // Replaces the spare with a snapshot of the open protocol database, so a lost protocol
    // comes back with its entries up to now. The old spare stays when this fails.
    bool refreshSpare();

    void setProbe(const FileSystemProbe& probe) { m_probe = &probe; }

private:
    QString filePath() const;
    QString sparePath() const;
    bool restoreFromSpare(const QString& file, const QString& spare);

    HomeFolder m_home;
    const FileSystemProbe* m_probe;
    QString m_name;
    QString m_lastError;
    bool m_restored = false;
    bool m_firstStart = false;
};
