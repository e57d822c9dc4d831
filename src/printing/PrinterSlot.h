#pragma once
#include <QList>
#include <QString>

class SettingsStore;

// The settings of one receipt printer slot (section "DRUCKER" of config.ini). Slot 1 uses the
// bare key names, slots 2 and 3 the same names with the suffix "2" or "3". Every value is kept
// as the text stored; the print routines convert code strings when they build a document.
struct PrinterSlot {
    int number = 1;
    QString printerName;  // "BonPrinter": CUPS queue, or a device path starting with "/"
    QString initializes;  // "Initializes", sent first in every document
    QString linefeed;     // "Linefeed", after every text line
    QString cutter;       // "Cutter", at the end of a document
    QString font;         // "Font", stored and edited only
    QString titleFont;    // "TitleFont", bytes after ESC "!" for title and total lines
    QString paper;        // "Paper", width in millimetres
    QString cashDraw;     // "CashDraw", opens the drawer
    QString cashDrawComp; // "CashDrawComp": "0" none, "1" through the printer, "2" own port
    QString cashDrawPort; // "CashDrawPort"
    QString bonLogo;      // "BonLogo": stored bit image number, "kein"/"0" when none
    QString bonLogoModus; // "BonLogoModus": 0 normal, 1 double width, 2 double height, 3 both
    QString epsonLogo1;   // "EpsonLogo1"/"EpsonLogo2": key codes of a printer graphics logo
    QString epsonLogo2;
    QString epsonLogoX; // "EpsonLogoX"/"EpsonLogoY": magnification 1 or 2, "" = 1
    QString epsonLogoY;

    // The key name of this slot for a slot-1 key name: key("Cutter", 2) = "Cutter2".
    static QString key(const QString& name, int slot);
    // Characters of a separator line: Paper / 2 + 4, rounded half to even (76 mm -> 42,
    // 80 -> 44, 58 -> 33); 0 for an empty or non-numeric width.
    static int separatorLength(const QString& paper);
    int separatorLength() const { return separatorLength(paper); }
};

// Reads the slot's keys (1 to 3; anything else reads slot 1).
PrinterSlot LoadPrinterSlot(SettingsStore& settings, int slot);

// Which slots a sales receipt goes to: slot n when its routing key is "1", in slot order.
// Register receipts and reprints from the receipt history use "PrintRechnung1".."3", receipt
// copies from the back office's cash journal "PrintRechnungOffice1".."3".
enum class ReceiptRoute { Register, Office };
QList<int> RoutedSlots(SettingsStore& settings, ReceiptRoute route);
