#pragma once
#include <QDateTime>
#include <QString>

class Clock;

// Guessing codes at the login: after kFreeAttempts wrong codes in a row each further attempt
// must wait, 30 seconds after the fifth wrong code and twice as long after every further one
// (at most 15 minutes). A correct code ends the series. The time comes from the till's clock.
class SignOnLockout {
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr int kFirstWaitSeconds = 30;
    static constexpr int kMaxWaitSeconds = 15 * 60;

    explicit SignOnLockout(const Clock& clock) : m_clock(clock) {}

    // Seconds until the next code may be tried; 0 = now.
    int secondsLeft() const;
    // A wrong code: counts it and starts the wait when the free attempts are used up.
    void recordFailure();
    void recordSuccess();
    int failuresInARow() const { return m_failures; }
    // Picks a series up again (after a restart of the program): failures wrong codes in a
    // row, the last at lastFailure.
    void restore(int failures, const QDateTime& lastFailure);

    // The wait after the n-th wrong code in a row (0 while n < kFreeAttempts).
    static int waitAfter(int failures);
    // "Zu viele Fehlversuche – noch 1:30 warten" for the countdown.
    static QString countdownText(int seconds);

private:
    const Clock& m_clock;
    int m_failures = 0;
    QDateTime m_until;
};
