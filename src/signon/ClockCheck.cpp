/*
 * Turns the gap between the newest stored receipt and a given time into a verdict. check() only
 * reports; acting on the result, including calling warn(), is up to the caller.
 */
#include "signon/ClockCheck.h"

#include "foundation/DateFormats.h"
#include "foundation/PromptService.h"
#include "foundation/Sql.h"

namespace {
QDateTime toMinute(const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}
} // namespace

// Seconds are dropped first: 10:00:59 to 10:01:00 gives 1, 10:00:00 to 10:00:59 gives 0. The
// result is negative when b is earlier.
qint64 ClockCheck::minutesBetween(const QDateTime& a, const QDateTime& b) {
    return toMinute(a).secsTo(toMinute(b)) / 60;
}

// 30 gives Lock, 29 and 1 give Warn, 0 and negative values give Ok.
ClockCheck::Verdict ClockCheck::verdictFor(qint64 minutes) {
    if (minutes >= kLockMinutes)
        return Verdict::Lock;
    if (minutes > 0)
        return Verdict::Warn;
    return Verdict::Ok;
}

ClockCheck::Result ClockCheck::check(const QSqlDatabase& db, const QDateTime& now) {
    const QString latestText =
        Sql::scalar(db, QStringLiteral("SELECT MAX(Datum) AS lDatum FROM TBL_BESTELLUNGEN"))
            .toString();
    QDateTime latest = DateFormats::fromDb(latestText);
    // With no receipt or an unreadable date the difference becomes 0, so the verdict is Ok.
    if (!latest.isValid())
        latest = toMinute(now);
    Result r;
    r.minutes = minutesBetween(now, latest);
    r.verdict = verdictFor(r.minutes);
    return r;
}

QString ClockCheck::title() {
    return QStringLiteral("Windows-Einstellungen...");
}

QString ClockCheck::warningText() {
    return QStringLiteral(
        "WARNUNG!\n\nIhr Systemdatum stimmt nicht überein.\n\nBitte prüfen Sie Datum/Uhrzeit.");
}

void ClockCheck::warn(PromptService& prompts) {
    prompts.inform(title(), warningText(), PromptService::Icon::Error);
}
