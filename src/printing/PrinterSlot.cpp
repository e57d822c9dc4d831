#include "PrinterSlot.h"

#include "Money.h"
#include "SettingsStore.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("DRUCKER");
// No receipt printer is a metre wide; a mistyped width must not build a giant document.
constexpr int kMaxSeparator = 500;
} // namespace

QString PrinterSlot::key(const QString& name, int slot) {
    return slot == 2 || slot == 3 ? name + QString::number(slot) : name;
}

int PrinterSlot::separatorLength(const QString& paper) {
    bool ok = false;
    const int mm = paper.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    const int n = int(Money::roundHalfEven(mm / 2.0 + 4, 0));
    return std::clamp(n, 0, kMaxSeparator);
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
    for (int n = 1; n <= 3; ++n)
        if (settings.readConfigValue(kSection, prefix + QString::number(n)).trimmed() ==
            QLatin1String("1"))
            routed.append(n);
    return routed;
}
