#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Database;
class ProtocolLog;
class PromptService;

// Keeps the till working through an outage of its database (a server that restarts or is
// away, a connection cut, a database file that cannot be reached).
//
// - A user action runs through run() (or read(), for one that only reads): before it, a
//   connection that was lost is opened again at once, and one that has been idle is checked
//   first (a server restarted during a pause is noticed before the action, not in the middle
//   of it); a database file is checked before every action. When the database cannot be reached,
//   before or during the action, the operator is told once, with the server (or the file) named;
//   the action reports false.
// - While the database stays away the connection is opened again in the background, at
//   growing intervals (retryDelay()), so a server that is starting is not hammered.
// - availabilityChanged() drives the windows' red strip; each outage and each return is
//   written to the protocol once.
// - A lost connection noticed outside run() (a window that reads by itself) is told once per
//   turn of the event loop, never as a storm of boxes.
class ConnectionMonitor : public QObject {
    Q_OBJECT
public:
    ConnectionMonitor(Database& database, ProtocolLog* protocol, PromptService* prompts,
                      QObject* parent = nullptr);
    ~ConnectionMonitor() override;

    // Whether the database can be used for a user action now; tries to reconnect at once when
    // it was lost, and checks a connection that was idle.
    bool ready();
    // One user action. False (the operator has been told) when the database could not be
    // reached before it or was lost while it ran and is still away.
    bool run(const std::function<void()>& action);
    // An action that only reads: when the connection was lost while it ran and can be opened
    // again at once, it runs once more.
    bool read(const std::function<void()>& action);

    // The action running now has told the operator itself what the outage meant for it (a
    // receipt booked but not printed): run() adds no message of its own.
    void markTold() { m_told = true; }

    bool isAvailable() const { return m_available; }
    // The operator's message: the database cannot be reached, where it is, what happens now.
    QString message() const;
    static QString title();
    // The register's strip while the database is away.
    static QString stripText();
    // The wait before reconnect attempt n + 1 after n failed ones: 0.5 s, 1 s, 2 s, 4 s, 8 s,
    // then every 10 s.
    static int retryDelay(int failedAttempts);
    // Tests: the attempts made in the background so far, and the wait before the next one
    // (-1 while none is due).
    int backgroundAttempts() const { return m_backgroundAttempts; }
    int nextRetryIn() const;

signals:
    void availabilityChanged(bool available);

private:
    void onConnection(bool available);
    bool reconnect(bool background = false);
    void retry();
    void tell();
    bool stillLost() const;

    Database& m_database;
    ProtocolLog* m_protocol;
    PromptService* m_prompts;
    QTimer m_retry;
    QElapsedTimer m_lastAttempt;
    qint64 m_lastAttemptMs = 0; // how long the last reconnect attempt took
    QElapsedTimer m_lastGood;   // since the connection last proved itself
    QString m_reason;           // why the last reconnect failed
    int m_failedAttempts = 0;
    int m_backgroundAttempts = 0;
    int m_actionDepth = 0;
    bool m_available = true;
    bool m_reconnecting = false;
    bool m_tellQueued = false;
    bool m_telling = false;
    bool m_told = false;
};
