#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class PromptService;

// Checks the system clock against the newest stored receipt: a receipt dated in the future
// means the clock was set back. Up to half an hour ahead gives a warning; 30 minutes or more
// keeps the register closed (the back office opens locked).
class ClockCheck {
public:
    enum class Verdict { Ok, Warn, Lock };
    struct Result {
        Verdict verdict = Verdict::Ok;
        qint64 minutes = 0; // from now to the newest receipt, in whole minutes
    };

    static constexpr qint64 kLockMinutes = 30;

    // Newest Datum of TBL_BESTELLUNGEN against now (no receipt: now cut to the minute).
    static Result check(const QSqlDatabase& db, const QDateTime& now);
    static Verdict verdictFor(qint64 minutes);
    // Whole minutes from a to b, counted as minute boundaries passed.
    static qint64 minutesBetween(const QDateTime& a, const QDateTime& b);

    static QString title();
    static QString warningText();
    static void warn(PromptService& prompts);
};
