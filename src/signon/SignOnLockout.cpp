/*
 * Keeps a failure count and the moment the wait ends; recordFailure and restore derive that moment
 * from the count through waitAfter, and secondsLeft measures it against the clock.
 */
#include "signon/SignOnLockout.h"

#include "foundation/Clock.h"

#include <QtGlobal>

int SignOnLockout::waitAfter(int failures) {
    if (failures < kFreeAttempts)
        return 0;
    // Five failures give 30 << 0 = 30 seconds, nine give 30 << 4 = 480, ten give 960 cut to 900.
    // Capping the shift at 10 keeps the int from overflowing.
    const int doublings = qMin(failures - kFreeAttempts, 10);
    return qMin(kFirstWaitSeconds << doublings, kMaxWaitSeconds);
}

int SignOnLockout::secondsLeft() const {
    if (!m_until.isValid())
        return 0;
    const qint64 ms = m_clock.now().msecsTo(m_until);
    // A clock set back must not stretch the wait beyond its length.
    if (ms <= 0)
        return 0;
    // Rounds up, so 1 ms left still counts as 1 second.
    return int(qMin<qint64>((ms + 999) / 1000, waitAfter(m_failures)));
}

void SignOnLockout::recordFailure() {
    ++m_failures;
    const int wait = waitAfter(m_failures);
    m_until = wait > 0 ? m_clock.now().addSecs(wait) : QDateTime();
}

void SignOnLockout::restore(int failures, const QDateTime& lastFailure) {
    m_failures = qMax(0, failures);
    const int wait = waitAfter(m_failures);
    m_until = wait > 0 && lastFailure.isValid() ? lastFailure.addSecs(wait) : QDateTime();
}

void SignOnLockout::recordSuccess() {
    m_failures = 0;
    m_until = QDateTime();
}

QString SignOnLockout::countdownText(int seconds) {
    // Short enough for the error line of the compact login.
    return QStringLiteral("Zu viele Fehlversuche – noch %1:%2 warten")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
