#pragma once
#include <QByteArray>
#include <QString>

class SettingsStore;

// The substitution lists that map characters such as umlauts to the printer's code page:
// "Sondernzeichen" (entries, each one or more characters) and "SZCharcode" (the decimal byte
// sent for each entry), both separated by "|". Section "BON" serves the receipt printers,
// section "KundenLCD" the pole display.
struct CharSubstitutions {
    QString chars; // "Sondernzeichen", default "Ä|ä|Ö|ö|Ü|ü|ß|€"
    QString codes; // "SZCharcode", default "142|132|153|148|154|129|225|238"

    // Reads the two keys of the section ("BON" or "KundenLCD") of config.ini.
    static CharSubstitutions fromSettings(SettingsStore& settings,
                                          const QString& section = QStringLiteral("BON"));

    // Whether the lists can be applied: the same number of entries, every code a number
    // 0..255 (both lists empty is valid and substitutes nothing).
    bool isUsable() const;
    // "" when usable, otherwise a German sentence for the settings windows saying that the
    // lists do not fit and no character is substituted.
    QString problem() const;
};

// Text from data (article and kind names, header and footer files, customer texts, operator
// names) with its control characters removed: everything below 0x20 except CR and LF, and
// 0x7F. Printer and display commands come only from the code strings, never from such text.
QString PrintableText(const QString& text);

// Converts text to the bytes a printer or display receives: control characters are removed
// (PrintableText), then every entry of the lists, taken in list order over the whole text,
// becomes its byte; everything else leaves as its Windows-1252 byte. With the default lists
// "Größe Ä" becomes 47 72 94 E1 65 20 8E. Lists that are not usable (unequal length, a code
// that is not a number 0..255) substitute nothing, so the text is still printed.
QByteArray MapSpecialChars(const QString& text, const CharSubstitutions& map);
