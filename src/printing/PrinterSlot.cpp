/*
 * Maps a slot number to its key names and reads that slot's settings as plain text. The editor
 * builds its keys with the same key function, which keeps reading and writing in step. Numbers are
 * converted only where they are needed, as in separatorLength.
 */
#include "printing/PrinterSlot.h"

#include "foundation/Money.h"
#include "foundation/SettingsStore.h"
#include "printing/LineWidth.h"

namespace {
const QString kSection = QStringLiteral("DRUCKER");
} // namespace

QString PrinterSlot::key(const QString& name, int slot) {
    return slot == 2 || slot == 3 ? name + QString::number(slot) : name;
}

int PrinterSlot::separatorLength(const QString& paper) {
    bool ok = false;
    const int mm = paper.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    // Dividing by 2.0 keeps the half for the rounding: 77 mm gives 42.5 and so 42, 79 mm gives
    // 43.5 and so 44. The clamp turns a negative result into 0 and 2000 mm (1004) into 500.
    return LineWidth::clamp(qint64(Money::roundHalfEven(mm / 2.0 + 4, 0)));
}

PrinterSlot LoadPrinterSlot(SettingsStore& settings, int slot) {
    if (slot < 1 || slot > 3)
        slot = 1;
    auto read = [&](const char* name) {
        return settings.readConfigValue(kSection, PrinterSlot::key(QLatin1String(name), slot));
    };
    PrinterSlot s;
    s.number = slot;
    s.printerName = read("BonPrinter");
    s.initializes = read("Initializes");
    s.linefeed = read("Linefeed");
    s.cutter = read("Cutter");
    s.font = read("Font");
    s.titleFont = read("TitleFont");
    s.paper = read("Paper");
    s.cashDraw = read("CashDraw");
    s.cashDrawComp = read("CashDrawComp");
    s.cashDrawPort = read("CashDrawPort");
    s.bonLogo = read("BonLogo");
    s.bonLogoModus = read("BonLogoModus");
    s.epsonLogo1 = read("EpsonLogo1");
    s.epsonLogo2 = read("EpsonLogo2");
    s.epsonLogoX = read("EpsonLogoX");
    s.epsonLogoY = read("EpsonLogoY");
    return s;
}

QList<int> RoutedSlots(SettingsStore& settings, ReceiptRoute route) {
    const QString prefix = route == ReceiptRoute::Register ? QStringLiteral("PrintRechnung")
                                                           : QStringLiteral("PrintRechnungOffice");
    QList<int> routed;
    // Routing keys carry the number for slot 1 too, so PrinterSlot::key is not used here. Blanks
    // around the "1" are accepted, but "01" does not count.
    for (int n = 1; n <= 3; ++n)
        if (settings.readConfigValue(kSection, prefix + QString::number(n)).trimmed() ==
            QLatin1String("1"))
            routed.append(n);
    return routed;
}
