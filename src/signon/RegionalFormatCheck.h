#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

class PromptService;

// The till expects German date and time texts ("13.12.2026 18:43:58"). The check formats "now"
// the till's way and the way the system's regional format does, and warns when they differ.
//
// The system's short date-time format is compared with the year written in full and the
// seconds added (German short formats leave them out), so a German system passes and a
// system with another order or other separators is warned about.
namespace RegionalFormatCheck {
// "dd.MM.yyyy HH:mm:ss"
QString tillText(const QDateTime& now);
// The locale's short date and time format, with the full year and the seconds.
QString systemText(const QDateTime& now, const QLocale& locale);
bool matches(const QDateTime& now, const QLocale& locale);

QString title();
QString warningText();
// Shows the warning when the formats differ; true when it was shown. The start goes on.
bool warnIfNeeded(PromptService& prompts, const QDateTime& now, const QLocale& locale);
} // namespace RegionalFormatCheck
