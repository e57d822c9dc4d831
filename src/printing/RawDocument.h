#pragma once
#include "printing/CharSubstitutions.h"
#include "printing/PrinterSlot.h"

#include <QByteArray>
#include <QString>

// One raw printer document under construction: ESC/POS command bytes and text converted to
// the printer's code page. Every append is one piece: when a piece cannot be built (a code
// string that does not convert, a byte value out of range) only that piece is left out and the
// document goes on, so a bad setting costs a line, never the receipt.
//
// Receipts and report printouts share the frame: frameStart() (the slot's "Initializes" and
// ESC "=" 1, printer selected) ... frameEnd() (ESC "d" 1 and the slot's "Cutter").
class RawDocument {
public:
    static constexpr char ESC = 0x1B;
    static constexpr char GS = 0x1D;
    static constexpr char FS = 0x1C;

    // Text lines end with the slot's "Linefeed" bytes, separators are as long as its paper
    // width allows; text passes through the substitution lists; the training banner is
    // printed only when training is on.
    RawDocument(const PrinterSlot& slot, const CharSubstitutions& map, bool training);

    const QByteArray& bytes() const { return m_bytes; }
    const PrinterSlot& slot() const { return m_slot; }
    int separatorLength() const { return m_separator; }
    QByteArray linefeed() const { return m_linefeed; }

    void appendBytes(const QByteArray& bytes) { m_bytes.append(bytes); }
    // The bytes of a code string; nothing when it does not convert.
    void appendCodes(const QString& codeString);
    // Text without its control characters, through the substitution lists, no line end.
    void appendText(const QString& text);
    // Text through the substitution lists followed by the linefeed bytes.
    void appendLine(const QString& text);
    // Text followed by a single byte 10 (the report printouts' line end).
    void appendLineLf(const QString& text);
    // ESC cmd n / GS cmd n with n 0..255; nothing when n is out of range.
    void esc(char command, int n);
    void gs(char command, int n);
    // ESC cmd and the byte of a decimal setting ("33"); nothing when it is not 0..255.
    void escDecimal(char command, const QString& decimal);
    // ESC "!" followed by the bytes of a code string (the title font); nothing when the code
    // string is empty or does not convert.
    void escCodes(char command, const QString& codeString);
    void align(int n) { esc('a', n); }     // 0 left, 1 centre, 2 right
    void printMode(int n) { esc('!', n); } // 0 normal, 16 double height, 32 double width
    void feed(int lines) { esc('d', lines); }
    // An EAN-13 barcode (GS "k" 2) of the digits as given, ended by NUL: bar height in dots,
    // font of the printed digits (GS "f": 0 font A, 1 font B), module width 3, digits below.
    void ean13(int height, int digitFont, const QByteArray& digits);

    // N copies of c as a line ("-" separator, "=" under a total).
    void separator(char c = '-');
    // Training mode only: ESC "!" 32, the line "***** TRAINING *****", ESC "!" 0.
    void banner();

    void frameStart();
    void frameEnd();

    // The logo command of the slot, as the receipt header sends it: the printer graphics
    // command GS ( L fn 69 when both key codes are set, otherwise the stored bit image command
    // FS p n m when "BonLogo" is a number (not "kein"), otherwise nothing. With
    // storedLogoNeedsNumber (the test receipt) FS p is sent only for a logo number of 1 or more.
    void logo(bool storedLogoNeedsNumber = false);

private:
    PrinterSlot m_slot;
    CharSubstitutions m_map;
    bool m_training;
    QByteArray m_linefeed;
    int m_separator;
    QByteArray m_bytes;
};

// Translates a stored header or footer alignment ("0" left, "1" right, "2" centre) to the
// printer's ESC "a" value (0 left, 1 centre, 2 right). Any other value prints left-aligned.
int AlignmentByte(const QString& stored);
