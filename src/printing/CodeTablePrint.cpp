/*
 * Builds a test page of byte values framed by fixed printer commands and sends it as one raw job
 * to the receipt printer. Both functions need session.settings to be set; the prompt service may
 * be absent, and a failure is then reported by the return value alone.
 */
#include "printing/CodeTablePrint.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/SendRawJob.h"

#include <algorithm>

QByteArray CodeTablePrint::build(Session& session) {
    SettingsStore& settings = *session.settings;
    // Clamping keeps each value within one byte. A start above the end leaves just the heading and
    // commands.
    const int first = std::clamp(
        settings.readConfigInt(QStringLiteral("BON"), QStringLiteral("ZCodestart"), 32), 0, 255);
    const int last = std::clamp(
        settings.readConfigInt(QStringLiteral("BON"), QStringLiteral("ZCodeend"), 250), 0, 255);
    QByteArray doc;
    // The length is explicit because the commands contain zero bytes, at which a plain append
    // would stop. The literal is split after \x1B because a following "a" or "d" would count as
    // another hexadecimal digit.
    doc.append("\x1B"
               "a\x01"
               "\x1B!\x00"
               "\x1B!\x10"
               "\x1Bt\x02",
               12);
    doc.append("* ASCII - Code *\n");
    doc.append("\x1B"
               "d\x01"
               "\x1B@"
               "\x1B"
               "a\x00"
               "\x1B!\x00",
               11);
    int entries = 0;
    for (int v = first; v <= last; ++v) {
        doc.append('|');
        doc.append(char(v));
        doc.append('-');
        // Value 65 gives "|A- 65".
        doc.append(QByteArray::number(v).rightJustified(3, ' '));
        if (++entries % 7 == 0)
            doc.append('\n');
    }
    doc.append("\x1B"
               "d\x02"
               "\x1DV\x42\x00",
               7);
    return doc;
}

bool CodeTablePrint::print(Session& session) {
    const QString printer =
        session.settings->readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"));
    if (SendRawJob(printer, build(session)))
        return true;
    if (session.prompts)
        session.prompts->inform(QStringLiteral("Drucker"),
                                QStringLiteral("Drucker wurde nicht erkannt."),
                                PromptService::Icon::Warning);
    return false;
}
