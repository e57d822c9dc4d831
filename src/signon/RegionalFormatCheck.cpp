/*
 * Formats one moment in the till's fixed pattern and in the adjusted short format of a locale, and
 * warns when the two texts differ. Comparing finished texts covers order, separators and leading
 * zeros in one go.
 */
#include "signon/RegionalFormatCheck.h"

#include "foundation/PromptService.h"

#include <QRegularExpression>

QString RegionalFormatCheck::tillText(const QDateTime& now) {
    return now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString RegionalFormatCheck::systemText(const QDateTime& now, const QLocale& locale) {
    QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    // A two-digit year becomes the full year.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    // "dd.MM.yy" becomes "dd.MM.yyyy". The look-around parts match only a pair of y standing
    // alone; without them a "yyyy" already there would be doubled.
    format.replace(shortYear, QStringLiteral("yyyy"));
    // Minutes without seconds get the seconds.
    if (!format.contains(QLatin1Char('s'))) {
        // "HH:mm" becomes "HH:mm:ss". Lower-case mm means minutes, so the month "MM" is left
        // alone.
        static const QRegularExpression minutes(QStringLiteral("mm(?!m)"));
        format.replace(minutes, QStringLiteral("mm:ss"));
    }
    return locale.toString(now, format);
}

bool RegionalFormatCheck::matches(const QDateTime& now, const QLocale& locale) {
    return tillText(now) == systemText(now, locale);
}

QString RegionalFormatCheck::title() {
    return QStringLiteral("Windows-Einstellungen...");
}

QString RegionalFormatCheck::warningText() {
    return QStringLiteral("WARNUNG!\n\nBitte korrigieren Sie Ihre Länder(Region)-Einstellungen!"
                          "\n\nDas Betriebssystem muss auf Deutsch(Deutschland) umgestellt "
                          "werden");
}

bool RegionalFormatCheck::warnIfNeeded(PromptService& prompts, const QDateTime& now,
                                       const QLocale& locale) {
    if (matches(now, locale))
        return false;
    prompts.inform(title(), warningText(), PromptService::Icon::Error);
    return true;
}
