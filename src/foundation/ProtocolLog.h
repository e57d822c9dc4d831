#pragma once
#include <QString>
#include <QStringList>

class Database;
class SettingsStore;
class Clock;

// The activity protocol: one row of TBL_AUSWERTUNG per user action, with a check value that
// shows whether Datum and Aktion were changed afterwards. Failures are ignored.
class ProtocolLog {
public:
    ProtocolLog(Database& db, SettingsStore& settings, const Clock& clock);
    void write(const QString& action);
    // Many entries at once (an import of many rows), in one transaction of the protocol
    // database, so a long list does not wait for the disk once per entry.
    void writeAll(const QStringList& actions);
    // The check value of an entry: ddmmyyyyhhnnss as a number plus the length of the action,
    // written in decimal and enciphered with the protocol key.
    static QString checkValue(const QString& datum, const QString& action, int key);

private:
    int key();

    Database& m_db;
    SettingsStore& m_settings;
    const Clock& m_clock;
    int m_key = -1;
};
