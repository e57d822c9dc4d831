#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Reads a raw receipt document (the ESC/POS bytes that go to the printer) and tells what the
// printer puts on paper, line by line, so a window can draw it and a shop owner can check the
// layout settings without paper. It reads the very bytes that are sent, so what is shown is
// what is printed: text in the selected character table, print modes, alignment, the logo
// commands (as a placeholder: the picture lives in the printer), barcodes and the cut.
//
// Commands the printer would ignore or that only select devices are skipped; a command cut off
// at the end of the document ends the reading.
class ReceiptPreview {
public:
    // Print mode of a run of text (ESC "!" bits and ESC "E"/ESC "-").
    struct Mode {
        bool fontB = false;
        bool bold = false;
        bool doubleHeight = false;
        bool doubleWidth = false;
        bool underline = false;
        bool operator==(const Mode&) const = default;
    };
    struct Run {
        QString text;
        Mode mode;
    };
    enum class Kind { Text, Logo, Barcode, Cut, Drawer };
    struct Line {
        Kind kind = Kind::Text;
        int align = 0; // 0 left, 1 centre, 2 right
        QList<Run> runs;
        // Barcode: the digits printed below it (check digit included) and its 95 modules
        // (true = bar); no modules when the printer would refuse the data.
        QString barcodeText;
        QList<bool> modules;
        int barHeight = 162; // dots, GS "h"
        bool digitsBelow = false;
        // Logo: what the command names ("Logo 5", "Logo 32/32").
        QString logo;

        QString text() const;
        // Characters this line takes, counting double width twice.
        int width() const;
    };

    static QList<Line> read(const QByteArray& document);
    // The lines as plain text: text lines as printed (alignment not applied), "[Logo ...]",
    // "[EAN13 digits]", "[Schnitt]", "[Kassenlade]".
    static QStringList plainText(const QList<Line>& lines);

    // The 95 modules of an EAN-13 symbol of 12 digits (the check digit is added) or 13 digits
    // (the last must be the check digit); empty for anything else.
    static QList<bool> ean13Modules(const QString& digits, QString* printed = nullptr);
    static int ean13CheckDigit(const QString& twelveDigits);
    // The character a byte 0x20..0xFF stands for in an ESC "t" character table (0 PC437,
    // 2 PC850, 16 WPC1252; others are shown as PC437).
    static QChar character(unsigned char byte, int table);
};
