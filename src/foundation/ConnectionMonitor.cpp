#include "foundation/ConnectionMonitor.h"

#include "foundation/Database.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"

namespace {
// A connection used within this time is taken to be alive; after a longer pause it answers
// one statement before an action relies on it.
constexpr qint64 kIdleMs = 1000;
// A reconnect attempt that took this long met a server that does not answer at all.
constexpr qint64 kSlowAttemptMs = 1000;
} // namespace

ConnectionMonitor::ConnectionMonitor(Database& database, ProtocolLog* protocol,
                                     PromptService* prompts, QObject* parent)
    : QObject(parent), m_database(database), m_protocol(protocol), m_prompts(prompts) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ConnectionMonitor::retry);
    m_database.setConnectionListener([this](bool available) { onConnection(available); });
    if (m_database.isLost())
        onConnection(false);
}

ConnectionMonitor::~ConnectionMonitor() {
    m_database.setConnectionListener(nullptr);
}

QString ConnectionMonitor::title() {
    return QStringLiteral("Keine Verbindung mit der Datenbank ...");
}

QString ConnectionMonitor::stripText() {
    return QStringLiteral("Keine Verbindung zur Datenbank – neuer Versuch …");
}

QString ConnectionMonitor::message() const {
    QString text = QStringLiteral("Keine Verbindung zur Datenbank: %1.\n"
                                  "Die Eingabe wurde nicht ausgeführt; es wurde nichts gebucht "
                                  "und nichts gedruckt.\n"
                                  "Die Kasse verbindet sich von selbst wieder, sobald die "
                                  "Datenbank erreichbar ist; dann können Sie weiterarbeiten.")
                       .arg(m_database.mainPlace());
    if (!m_reason.trimmed().isEmpty())
        text += QStringLiteral("\n\nUrsache: ") + m_reason.trimmed();
    return text;
}

int ConnectionMonitor::retryDelay(int failedAttempts) {
    if (failedAttempts <= 0)
        return 500;
    if (failedAttempts >= 5)
        return 10000;
    return 500 << failedAttempts;
}

int ConnectionMonitor::nextRetryIn() const {
    return m_retry.isActive() ? m_retry.remainingTime() : -1;
}

void ConnectionMonitor::onConnection(bool available) {
    if (available) {
        m_retry.stop();
        m_failedAttempts = 0;
        m_reason.clear();
        m_lastGood.start();
        if (m_available)
            return;
        m_available = true;
        if (m_protocol)
            m_protocol->write(QStringLiteral("Datenbank wieder erreichbar: ") +
                              m_database.mainPlace());
        emit availabilityChanged(true);
        return;
    }
    if (m_available) {
        m_available = false;
        if (m_protocol)
            m_protocol->write(QStringLiteral("Datenbank nicht erreichbar: ") +
                              m_database.mainPlace());
        if (!m_retry.isActive())
            m_retry.start(retryDelay(m_failedAttempts));
        emit availabilityChanged(false);
    }
    // Found by a window that reads on its own: told once this turn of the event loop. Inside
    // an action, or while the till itself tries to reconnect, the action tells.
    if (m_actionDepth == 0 && !m_reconnecting && !m_tellQueued) {
        m_tellQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_tellQueued = false;
            if (!m_available)
                tell();
        });
    }
}

bool ConnectionMonitor::reconnect(bool background) {
    m_lastAttempt.start();
    m_reconnecting = true;
    QString why;
    const bool ok = m_database.reconnectMain(&why);
    m_reconnecting = false;
    m_lastAttemptMs = m_lastAttempt.elapsed();
    if (ok)
        return true;
    m_reason = why;
    // Only the attempts of its own make the wait grow; a tap does not put the next one off.
    if (background)
        ++m_failedAttempts;
    m_retry.start(retryDelay(m_failedAttempts));
    return false;
}

void ConnectionMonitor::retry() {
    if (m_available && m_database.isMainOpen() && !m_database.isLost())
        return;
    ++m_backgroundAttempts;
    reconnect(true);
}

bool ConnectionMonitor::stillLost() const {
    return !m_database.isMainOpen() || m_database.isLost();
}

bool ConnectionMonitor::ready() {
    if (stillLost()) {
        // A tap tries at once: the server may just be back, and a refused connection costs
        // nothing. Only a server that did not even answer (the last attempt waited for it)
        // is not tried again by every tap before the back-off is over.
        const bool slow = m_lastAttemptMs >= kSlowAttemptMs &&
                          m_lastAttempt.elapsed() < retryDelay(m_failedAttempts);
        if (!slow)
            reconnect();
        return !stillLost();
    }
    // A file costs nothing to look at: it is checked before every action (SQLite would go on
    // writing into a file that was moved away). A server is asked only after a pause.
    const bool file = m_database.engine() == Engine::SQLite;
    if (!file && m_lastGood.isValid() && m_lastGood.elapsed() < kIdleMs)
        return true;
    m_reconnecting = true; // a failed check is not told on its own: the action tells
    const bool alive = m_database.checkMain();
    m_reconnecting = false;
    if (!alive && !reconnect())
        return false;
    m_lastGood.start();
    return true;
}

void ConnectionMonitor::tell() {
    if (m_told) {
        m_told = false;
        return;
    }
    if (m_telling || !m_prompts)
        return;
    m_telling = true;
    m_prompts->inform(title(), message(), PromptService::Icon::Warning);
    m_telling = false;
}

bool ConnectionMonitor::run(const std::function<void()>& action) {
    m_told = false;
    if (!ready()) {
        tell();
        return false;
    }
    ++m_actionDepth;
    action();
    --m_actionDepth;
    if (stillLost()) {
        tell();
        return false;
    }
    m_told = false;
    m_lastGood.start();
    return true;
}

bool ConnectionMonitor::read(const std::function<void()>& action) {
    m_told = false;
    if (!ready()) {
        tell();
        return false;
    }
    const quint64 before = m_database.losses();
    ++m_actionDepth;
    action();
    if (m_database.losses() != before && stillLost() && reconnect())
        action();
    --m_actionDepth;
    if (stillLost()) {
        tell();
        return false;
    }
    m_lastGood.start();
    return true;
}
