#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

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
};

// Converts text to the bytes a printer or display receives: every entry of the lists,
// taken in list order over the whole text, becomes its byte; everything else leaves as its
// Windows-1252 byte. With the default lists "Größe Ä" becomes 47 72 94 E1 65 20 8E.
// Lists of unequal length or a code that is not a number 0..255 give nullopt: the caller
// leaves the text out and goes on with the rest of its document.
std::optional<QByteArray> MapSpecialChars(const QString& text, const CharSubstitutions& map);
