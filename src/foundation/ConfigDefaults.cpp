/*
 * Builds the default entries of config.ini as one flat list of section, key and value. The order
 * of the append calls is the order of the result, so moving a line here moves the key where
 * missing ones are added. table() starts from the home folder, appends each section in turn and
 * uses two helpers: one for a single entry, one for the block of keys that a receipt printer slot
 * needs. Nothing is cached or checked for duplicates: each call builds a new list, and a key added
 * twice would appear twice.
 */
#include "foundation/ConfigDefaults.h"

#include "foundation/HomeFolder.h"
#include "foundation/SettingsCipher.h"

#include <QDir>

namespace {
// This list and the next hold eight entries each, split by "|" and in the same order: Ö is third
// here and 153 is third there. An entry added or removed in one has to be added or removed at the
// same place in the other. The characters need a QStringLiteral, since Latin-1 has no euro sign.
const QString kSpecialChars = QStringLiteral("Ä|ä|Ö|ö|Ü|ü|ß|€");
const QString kSpecialCodes = QStringLiteral("142|132|153|148|154|129|225|238");

// Section and key are read as Latin-1, so they have to stay plain ASCII literals. The value
// arrives as a QString and may hold umlauts. Passing {} as the value stores an empty default,
// which still puts the key into the table.
void add(QList<ConfigDefault>& t, const char* section, const char* key, const QString& value) {
    t.append(ConfigDefault{QLatin1String(section), QLatin1String(key), value});
}

// Appends the 17 keys of one printer slot. Slot 1 has no number in its key names, while slots 2
// and 3 append theirs: "BonPrinter", "BonPrinter2", "BonPrinter3".
void addPrinterSlot(QList<ConfigDefault>& t, int slot) {
    const QString sfx = slot == 1 ? QString() : QString::number(slot);
    // The slot number goes behind the whole name, even when that already ends in a digit:
    // "EpsonLogo1" becomes "EpsonLogo12" for slot 2, not a twelfth logo.
    auto k = [&](const char* name) { return QLatin1String(name) + sfx; };
    const QString d = QStringLiteral("DRUCKER");
    t.append({d, k("BonPrinterPort"), QStringLiteral("0")});
    t.append({d, k("BonPrinter"), QString()});
    // The parentheses and the &H prefixes are part of the stored text; nothing is converted to
    // bytes at this point.
    t.append({d, k("Initializes"), QStringLiteral("(27)(64)")});
    t.append({d, k("Linefeed"), QStringLiteral("(&HA)")});
    t.append({d, k("Cutter"), QStringLiteral("(29)(&H56)(66)(&H0)")});
    t.append({d, k("Font"), QStringLiteral("(0)")});
    t.append({d, k("TitleFont"), QStringLiteral("(0)")});
    t.append({d, k("Paper"), QStringLiteral("76")});
    t.append({d, k("CashDraw"), QStringLiteral("(&H1B)(&H70)(&H0)(60)(120)")});
    t.append({d, k("BonLogo"), QStringLiteral("0")});
    t.append({d, k("BonLogoModus"), QStringLiteral("3")});
    t.append({d, k("EpsonLogo1"), QString()});
    t.append({d, k("EpsonLogo2"), QString()});
    t.append({d, k("EpsonLogoX"), QString()});
    t.append({d, k("EpsonLogoY"), QString()});
    t.append({d, k("CashDrawComp"), QStringLiteral("0")});
    // The one default that depends on the slot: slot 3 gets "0", slots 1 and 2 get an empty value.
    t.append({d, k("CashDrawPort"), slot == 3 ? QStringLiteral("0") : QString()});
}
} // namespace

// Returns the plain text. table() enciphers it before it becomes the default of "DBPass", so a
// caller that compares it with the stored setting has to decipher that first.
QString ConfigDefaults::builtInDatabasePassword() {
    return QStringLiteral("Lg7kW2pQ");
}

// The plain counterpart of "TrainingDBPass", which table() stores in enciphered form.
QString ConfigDefaults::builtInTrainingPassword() {
    return QStringLiteral("Tr4nX9vB");
}

// The home folder affects only the two path defaults, "DBPath" and "DBsavepath"; the other entries
// are the same for every installation.
QList<ConfigDefault> ConfigDefaults::table(const HomeFolder& home) {
    QList<ConfigDefault> t;
    const QString root = QDir::toNativeSeparators(home.root());
    // Adds the slash only if the root does not end in one, so that names can be appended directly.
    // Where the native separator is a slash, "/srv/till" and "/srv/till/" both give "/srv/till/",
    // and "DBPath" becomes "/srv/till/data/db_source.posdb".
    const QString folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');

    add(t, "DRUCKER", "FormularPrinter", {});
    add(t, "DRUCKER", "FormularPrinterStandard", {});
    add(t, "DRUCKER", "CustomerDisplay", QStringLiteral("2"));
    add(t, "DRUCKER", "CustomerDisplayPort", {});
    add(t, "DRUCKER", "CDisplayTextBefore", QStringLiteral("Herzlich willkommen!"));
    add(t, "DRUCKER", "CDisplayTextAfter", QStringLiteral("*** Vielen Dank! ***"));
    add(t, "DRUCKER", "BonPrinterSettings", QStringLiteral("Epson TM88"));
    add(t, "DRUCKER", "PrintRechnung1", QStringLiteral("1"));
    add(t, "DRUCKER", "PrintRechnung2", QStringLiteral("0"));
    add(t, "DRUCKER", "PrintRechnung3", QStringLiteral("0"));
    add(t, "DRUCKER", "PrintRechnungOffice1", QStringLiteral("1"));
    add(t, "DRUCKER", "PrintRechnungOffice2", QStringLiteral("0"));
    add(t, "DRUCKER", "PrintRechnungOffice3", QStringLiteral("0"));
    // Adds 3 × 17 = 51 entries, all of slot 1 before all of slot 2, so the keys of one printer
    // stay together.
    for (int slot = 1; slot <= 3; ++slot)
        addPrinterSlot(t, slot);
    // Written for other printouts of the product family; nothing here reads them.
    for (const char* route :
         {"PrintAbholschein", "PrintTalon", "PrintBericht", "PrintBerichtOffice"})
        for (int slot = 1; slot <= 3; ++slot)
            t.append({QStringLiteral("DRUCKER"), QLatin1String(route) + QString::number(slot),
                      QStringLiteral("0")});
    for (const char* k :
         {"FormularPrinterPort", "LabelPrinter1", "LabelPrinterVorlage1", "BarcodeScanner"})
        add(t, "DRUCKER", k, {});

    for (const char* k : {"Firma", "Inhaber", "Strasse", "PLZ", "Ort", "Land", "Telefon", "Fax",
                          "Email", "Steuernr"})
        add(t, "FIRMA", k, {});
    add(t, "FIRMA", "CheckData", QStringLiteral("1|0|1|1|0|0|0|0|0|0"));

    add(t, "GLOBAL", "Status", QStringLiteral("1"));
    add(t, "GLOBAL", "DBPath", folder + QStringLiteral("data/db_source.posdb"));
    // The key used here has to be the one listed as "CipherKeyDatabase" further down. If only one
    // of the two changed, the default password could no longer be deciphered with the default key.
    add(t, "GLOBAL", "DBPass",
        SettingsCipher::encipher(builtInDatabasePassword(), kDefaultDatabaseKey));
    // ConnectionSettings::read() takes an empty "DBConn" as no ODBC, so these defaults select the
    // database file in "DBPath".
    add(t, "GLOBAL", "DBConn", {});
    add(t, "GLOBAL", "DBODBCName", {});
    add(t, "GLOBAL", "DBODBCPass", {});
    add(t, "GLOBAL", "CountDBCopy", QStringLiteral("0"));
    add(t, "GLOBAL", "Background", QStringLiteral("12632256"));
    add(t, "GLOBAL", "Programcolor", QStringLiteral("14929836"));
    add(t, "GLOBAL", "DefaultCatButtonColor", QStringLiteral("12632256"));
    add(t, "GLOBAL", "Operationstatus", QStringLiteral("0"));
    add(t, "GLOBAL", "Operationlogin", QStringLiteral("1"));
    add(t, "GLOBAL", "LoginUserID", {});
    add(t, "GLOBAL", "BedienerName", QStringLiteral("1"));
    add(t, "GLOBAL", "KassenID", QStringLiteral("1"));
    add(t, "GLOBAL", "Currency", QStringLiteral("EURO"));
    add(t, "GLOBAL", "smCurrency", QStringLiteral("EUR"));
    add(t, "GLOBAL", "KommaEingabe", QStringLiteral("1"));
    add(t, "GLOBAL", "EinzPreis", QStringLiteral("0"));
    add(t, "GLOBAL", "OptionView", QStringLiteral("0"));
    add(t, "GLOBAL", "VisiblePfand", QStringLiteral("1"));
    add(t, "GLOBAL", "GSMode", QStringLiteral("1"));
    // Kept as text with its five digits; turned into a number and back, it would lose the leading
    // zeros.
    add(t, "GLOBAL", "StartBonNummer", QStringLiteral("00000"));
    add(t, "GLOBAL", "WarenbestandMessage", QStringLiteral("0"));
    add(t, "GLOBAL", "WarenbestandMenge", {});
    add(t, "GLOBAL", "Language", QStringLiteral("german"));

    add(t, "KundenLCD", "CDisplaySettings", QStringLiteral("STANDARD"));
    for (const char* k :
         {"Initializes1", "Initializes2", "Linefeed", "DisplayClear", "CarriageReturn"})
        add(t, "KundenLCD", k, {});
    add(t, "KundenLCD", "CDPortSettings", QStringLiteral("9600,N,8,1"));
    add(t, "KundenLCD", "Linevolume", QStringLiteral("19"));
    // The same two constants serve the "BON" section below, so a change to them alters the
    // defaults of the customer display and of the receipt together.
    add(t, "KundenLCD", "Sondernzeichen", kSpecialChars);
    add(t, "KundenLCD", "SZCharcode", kSpecialCodes);

    add(t, "SERVICE", "DBsave", QStringLiteral("1"));
    // Lies directly under the home folder, beside the "data" folder that holds the default
    // database.
    add(t, "SERVICE", "DBsavepath", folder + QStringLiteral("backupdata"));
    // Address of the published version file; empty = no update check.
    add(t, "SERVICE", "UpdateURL", {});

    add(t, "BON", "BonWidth", QStringLiteral("42"));
    add(t, "BON", "BBelegWidth", QStringLiteral("42"));
    // The doubled backslash is C++ escaping; the stored text is "data\bon_header.ini". Unlike
    // "DBPath", these file names stay relative and are not joined with the home folder here.
    add(t, "BON", "BonHeaderFile", QStringLiteral("data\\bon_header.ini"));
    add(t, "BON", "BonFooterFile", QStringLiteral("data\\bon_footer.ini"));
    add(t, "BON", "BBelegHeaderFile", QStringLiteral("data\\bbeleg_header.ini"));
    add(t, "BON", "BBelegFooterFile", QStringLiteral("data\\bbeleg_footer.ini"));
    for (const char* k :
         {"BonHeaderPosition", "BonFooterPosition", "BBelegHeaderPosition", "BBelegFooterPosition"})
        add(t, "BON", k, QStringLiteral("2"));
    add(t, "BON", "BonHeaderFont", QStringLiteral("33"));
    add(t, "BON", "BonInhaltFont", QStringLiteral("0"));
    add(t, "BON", "BonFooterFont", QStringLiteral("8"));
    add(t, "BON", "BBelegHeaderFont", QStringLiteral("33"));
    add(t, "BON", "BBelegInhaltFont", QStringLiteral("0"));
    add(t, "BON", "BBelegFooterFont", QStringLiteral("8"));
    // The numbers 3, 24, 7 and 7 and the single "x" add up to 42, the same figure as the default
    // of "BonWidth" above.
    add(t, "BON", "BonFormulaOne",
        QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()"));
    // The two adjacent literals form one value with nothing between them. It starts like
    // "BonFormulaOne" and differs only in having more empty groups at the end, which are part of
    // the stored text.
    add(t, "BON", "BonFormulaMany",
        QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()()()()()()()"
                       "()()()()()()()()()"));
    // The slip set mirrors the receipt's formulas; no print path reads it.
    add(t, "BON", "BBelegFormulaOne",
        QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()"));
    add(t, "BON", "BBelegFormulaMany",
        QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()()()()()()()"
                       "()()()()()()()()()"));
    add(t, "BON", "BBelegSettingsname", QStringLiteral("Beleg 3"));
    add(t, "BON", "BBelegPrinter", {});
    add(t, "BON", "Settingsname", QStringLiteral("Bon 3"));
    add(t, "BON", "BonStornoFile", QStringLiteral("data\\bon_storno.ini"));
    add(t, "BON", "BonTitleText", QStringLiteral("Leergut-Bon:"));
    add(t, "BON", "Sondernzeichen", kSpecialChars);
    add(t, "BON", "SZCharcode", kSpecialCodes);
    add(t, "BON", "ZCodestart", QStringLiteral("32"));
    add(t, "BON", "ZCodeend", QStringLiteral("250"));

    add(t, "PROGRAMM", "screenresolution", QStringLiteral("1"));
    add(t, "PROGRAMM", "ArtTasteSpalten", QStringLiteral("3"));
    add(t, "PROGRAMM", "ArtTasteZeilen", QStringLiteral("6"));
    add(t, "PROGRAMM", "menuFunktion", QStringLiteral("0"));
    add(t, "PROGRAMM", "KassenBtnFont", QStringLiteral("10"));
    add(t, "PROGRAMM", "KassenTextFont", QStringLiteral("10"));

    add(t, "SECONDDISPLAY", "DisplayAktiv", QStringLiteral("0"));
    add(t, "SECONDDISPLAY", "DisplayTextBefor", QStringLiteral("Herzlich Willkommen!"));
    // The "ü" is safe in a QStringLiteral; as a Latin-1 literal its UTF-8 bytes would turn into
    // two wrong characters.
    add(t, "SECONDDISPLAY", "DisplayTextAfter", QStringLiteral("Danke für Ihren Einkauf!"));
    for (const char* k : {"DisplayObject", "DisplayObjectBild", "DisplayObjectBildWidth",
                          "DisplayObjectBildHeight"})
        add(t, "SECONDDISPLAY", k, {});
    add(t, "SECONDDISPLAY", "DisplayWidth", QStringLiteral("800"));
    add(t, "SECONDDISPLAY", "DisplayHeight", QStringLiteral("600"));
    add(t, "SECONDDISPLAY", "DisplayHG", QStringLiteral("template_KD1.jpg"));

    add(t, "Kassenlade", "OpenCode", QStringLiteral("112"));
    add(t, "Kassenlade", "Port", QStringLiteral("0"));

    // Keys and passwords that used to be built into the program.
    add(t, "SICHERHEIT", "CipherKeyDatabase", QString::number(kDefaultDatabaseKey));
    // The cipher keys are integers in the header and are stored as decimal text, like the other
    // values of the table.
    add(t, "SICHERHEIT", "CipherKeyProtocol", QString::number(kDefaultProtocolKey));
    add(t, "SICHERHEIT", "CipherKeyReceipt", QString::number(kDefaultReceiptKey));
    // Enciphered with the database key, as "DBPass" is, and not with the protocol or receipt key
    // listed just above.
    add(t, "SICHERHEIT", "TrainingDBPass",
        SettingsCipher::encipher(builtInTrainingPassword(), kDefaultDatabaseKey));
    return t;
}
