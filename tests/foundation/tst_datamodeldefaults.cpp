/*
 * Checks two sets of defaults against lists written out by hand: the config.ini that SettingsStore
 * prepares in an empty home folder, and the tables that Schema::createBusiness() makes in a new
 * SQLite database. The helpers at the top hold the expected entries and columns, and the two test
 * slots loop over them, so a new documented default or column needs only a new list entry. The
 * comparison runs one way: a key or column that the program makes but the lists lack fails
 * nothing. Each slot works in its own temporary folder, and neither depends on the other having
 * run.
 */
#include "foundation/HomeFolder.h"
#include "foundation/IniDocument.h"
#include "foundation/Schema.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One expected entry. A null value means that the key must exist but its content is not compared;
// an empty value is compared like any other. The section is a bare pointer, so it must point to
// text that outlives the list, as string literals do.
struct Key {
    const char* section;
    QString key;
    QString value;
};

// The defaults of config.ini as the settings documentation lists them (written out here on
// purpose, not taken from the program's own table). "DBPath", "DBsavepath" and "DBPass" are
// computed and checked elsewhere.
QList<Key> documentedDefaults() {
    QList<Key> k;
    // Takes the value as a QString, so a "" literal arrives empty but not null and is compared.
    // Entries without a documented value are appended directly with QString(), which is null.
    auto add = [&](const char* s, const QString& key, const QString& v) { k.append({s, key, v}); };
    // Shared by the KundenLCD and BON sections, so an edit here changes what both expect. The two
    // texts hold eight entries each, separated by |, and should keep the same length.
    const QString chars = QStringLiteral("Ä|ä|Ö|ö|Ü|ü|ß|€");
    const QString codes = QStringLiteral("142|132|153|148|154|129|225|238");
    const QString one =
        QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()");
    // The long form is the short one with empty groups appended, so a change to the common start
    // reaches both expectations.
    const QString many = one + QStringLiteral("()()()()()()()()()()()()()()()");
    for (const char* key : {"FormularPrinter", "FormularPrinterStandard", "CustomerDisplayPort"})
        add("DRUCKER", key, "");
    add("DRUCKER", "CustomerDisplay", "2");
    add("DRUCKER", "CDisplayTextBefore", "Herzlich willkommen!");
    add("DRUCKER", "CDisplayTextAfter", "*** Vielen Dank! ***");
    add("DRUCKER", "BonPrinterSettings", "Epson TM88");
    // The slot number is spelled in two ways: n is the number itself, while sfx is empty for slot
    // 1. Slot 1 therefore expects PrintRechnung1 but BonPrinterPort, and slot 2 expects
    // PrintRechnung2 and BonPrinterPort2.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString n = QString::number(slot);
        const QString sfx = slot == 1 ? QString() : n;
        // Slot 1 alone expects "1" in these two keys; slots 2 and 3 expect "0".
        add("DRUCKER", "PrintRechnung" + n, slot == 1 ? "1" : "0");
        add("DRUCKER", "PrintRechnungOffice" + n, slot == 1 ? "1" : "0");
        add("DRUCKER", "BonPrinterPort" + sfx, "0");
        add("DRUCKER", "BonPrinter" + sfx, "");
        add("DRUCKER", "Initializes" + sfx, "(27)(64)");
        add("DRUCKER", "Linefeed" + sfx, "(&HA)");
        add("DRUCKER", "Cutter" + sfx, "(29)(&H56)(66)(&H0)");
        add("DRUCKER", "Font" + sfx, "(0)");
        add("DRUCKER", "TitleFont" + sfx, "(0)");
        add("DRUCKER", "Paper" + sfx, "76");
        add("DRUCKER", "CashDraw" + sfx, "(&H1B)(&H70)(&H0)(60)(120)");
        add("DRUCKER", "BonLogo" + sfx, "0");
        add("DRUCKER", "BonLogoModus" + sfx, "3");
        // The suffix follows a name that may already end in a digit, so slot 2 expects
        // EpsonLogo12, EpsonLogo22, EpsonLogoX2 and EpsonLogoY2.
        for (const char* logo : {"EpsonLogo1", "EpsonLogo2", "EpsonLogoX", "EpsonLogoY"})
            add("DRUCKER", QLatin1String(logo) + sfx, "");
        add("DRUCKER", "CashDrawComp" + sfx, "0");
        // Slot 3 differs from the others here: it expects "0", while slots 1 and 2 expect an entry
        // that exists and is empty.
        add("DRUCKER", "CashDrawPort" + sfx, slot == 3 ? "0" : "");
        // Keys written at creation that nothing reads.
        for (const char* route :
             {"PrintAbholschein", "PrintTalon", "PrintBericht", "PrintBerichtOffice"})
            k.append({"DRUCKER", QLatin1String(route) + n, QString()}); // value not documented
    }
    for (const char* key :
         {"FormularPrinterPort", "LabelPrinter1", "LabelPrinterVorlage1", "BarcodeScanner"})
        k.append({"DRUCKER", QLatin1String(key), QString()}); // value not documented
    add("Kassenlade", "OpenCode", "112");
    add("Kassenlade", "Port", "0");

    for (const char* key : {"Firma", "Inhaber", "Strasse", "PLZ", "Ort", "Land", "Telefon", "Fax",
                            "Email", "Steuernr"})
        add("FIRMA", key, "");
    add("FIRMA", "CheckData", "1|0|1|1|0|0|0|0|0|0");

    // Values are compared as text, not as numbers, so the five zeros of StartBonNummer must be
    // written exactly so; a plain "0" would fail.
    const QList<QPair<const char*, const char*>> global = {{"Status", "1"},
                                                           {"DBConn", ""},
                                                           {"DBODBCName", ""},
                                                           {"DBODBCPass", ""},
                                                           {"CountDBCopy", "0"},
                                                           {"Background", "12632256"},
                                                           {"Programcolor", "14929836"},
                                                           {"DefaultCatButtonColor", "12632256"},
                                                           {"Operationstatus", "0"},
                                                           {"Operationlogin", "1"},
                                                           {"LoginUserID", ""},
                                                           {"BedienerName", "1"},
                                                           {"KassenID", "1"},
                                                           {"Currency", "EURO"},
                                                           {"smCurrency", "EUR"},
                                                           {"KommaEingabe", "1"},
                                                           {"EinzPreis", "0"},
                                                           {"OptionView", "0"},
                                                           {"VisiblePfand", "1"},
                                                           {"GSMode", "1"},
                                                           {"StartBonNummer", "00000"},
                                                           {"WarenbestandMessage", "0"},
                                                           {"WarenbestandMenge", ""},
                                                           {"Language", "german"}};
    // fromUtf8() turns "" into an empty text that is not null, so keys such as DBConn and
    // LoginUserID must really be empty and not merely exist.
    for (const auto& [key, value] : global)
        add("GLOBAL", QLatin1String(key), QString::fromUtf8(value));

    add("KundenLCD", "CDisplaySettings", "STANDARD");
    // Both Initializes keys carry a number here, 1 included, unlike DRUCKER, where slot 1 has
    // none. The sfx rule from above does not apply to this section.
    for (const char* key :
         {"Initializes1", "Initializes2", "Linefeed", "DisplayClear", "CarriageReturn"})
        add("KundenLCD", key, "");
    add("KundenLCD", "CDPortSettings", "9600,N,8,1");
    add("KundenLCD", "Linevolume", "19");
    add("KundenLCD", "Sondernzeichen", chars);
    add("KundenLCD", "SZCharcode", codes);

    add("SERVICE", "DBsave", "1");

    for (const char* key : {"BonWidth", "BBelegWidth"})
        add("BON", key, "42");
    // The doubled backslash is C++ escaping; the expected text is data\bon_header.ini with a
    // single one.
    add("BON", "BonHeaderFile", "data\\bon_header.ini");
    add("BON", "BonFooterFile", "data\\bon_footer.ini");
    add("BON", "BBelegHeaderFile", "data\\bbeleg_header.ini");
    add("BON", "BBelegFooterFile", "data\\bbeleg_footer.ini");
    for (const char* key :
         {"BonHeaderPosition", "BonFooterPosition", "BBelegHeaderPosition", "BBelegFooterPosition"})
        add("BON", key, "2");
    // Gives six keys, from BonHeaderFont to BBelegFooterFont, with the same three values for both
    // prefixes.
    for (const char* prefix : {"Bon", "BBeleg"}) {
        add("BON", QLatin1String(prefix) + "HeaderFont", "33");
        add("BON", QLatin1String(prefix) + "InhaltFont", "0");
        add("BON", QLatin1String(prefix) + "FooterFont", "8");
    }
    add("BON", "BonFormulaOne", one);
    add("BON", "BonFormulaMany", many);
    // The loop in the test only proves that this key exists. Its content is tied to BonFormulaOne
    // by a separate comparison after the loop.
    k.append({"BON", "BBelegFormulaOne", QString()});  // value not documented
    k.append({"BON", "BBelegFormulaMany", QString()}); // value not documented
    add("BON", "BBelegSettingsname", "Beleg 3");
    k.append({"BON", "BBelegPrinter", QString()}); // value not documented
    add("BON", "Settingsname", "Bon 3");
    add("BON", "BonStornoFile", "data\\bon_storno.ini");
    add("BON", "BonTitleText", "Leergut-Bon:");
    add("BON", "Sondernzeichen", chars);
    add("BON", "SZCharcode", codes);
    add("BON", "ZCodestart", "32");
    add("BON", "ZCodeend", "250");

    add("PROGRAMM", "screenresolution", "1");
    add("PROGRAMM", "ArtTasteSpalten", "3");
    add("PROGRAMM", "ArtTasteZeilen", "6");
    add("PROGRAMM", "menuFunktion", "0");
    add("PROGRAMM", "KassenBtnFont", "10");
    add("PROGRAMM", "KassenTextFont", "10");

    add("SECONDDISPLAY", "DisplayAktiv", "0");
    // This key ends in Befor, whereas the one in DRUCKER ends in Before. They are looked up as
    // written, so aligning the spelling in this list alone would make the test fail.
    add("SECONDDISPLAY", "DisplayTextBefor", "Herzlich Willkommen!");
    add("SECONDDISPLAY", "DisplayTextAfter", "Danke für Ihren Einkauf!");
    for (const char* key : {"DisplayObject", "DisplayObjectBild", "DisplayObjectBildWidth",
                            "DisplayObjectBildHeight"})
        add("SECONDDISPLAY", key, "");
    add("SECONDDISPLAY", "DisplayWidth", "800");
    add("SECONDDISPLAY", "DisplayHeight", "600");
    add("SECONDDISPLAY", "DisplayHG", "template_KD1.jpg");
    return k;
}

// Reads the column names through the table-valued form of table_info, because a function argument
// can be bound as a parameter. The names come back in lower case, so callers must lower their side
// as well. A table that does not exist gives no rows and so an empty list, which makes the check
// for its first column fail instead of passing unnoticed.
QStringList columnsOf(const QSqlDatabase& db, const QString& table) {
    QStringList names;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// Columns of the sales data model and of the daily closings as documented.
QList<QPair<QString, QStringList>> documentedTables() {
    // Neither letter case nor order matters here: the test lowers both sides and only asks whether
    // a name is contained. Types and constraints of the columns are not covered.
    return {
        {"TBL_TEMP", {"ID",          "tpPLU",          "tpKellnerID",      "tpProdName",
                      "tpProdPrice", "tpProdTax",      "tpProdTax2",       "tpProdVol",
                      "tpDate",      "tpBonID",        "tpStorno",         "tpCatID",
                      "tpLeergut",   "tpKeyID",        "TPKUNDENNR",       "tpRabattID",
                      "tpARabatt",   "tpKundenRabatt", "tpZWSRabatt",      "tpEAN",
                      "OPTION1",     "OPTION2",        "TPPARKENDATE",     "tpRechnungMode",
                      "SerienNr",    "tpParken",       "tpProdNameZusatz", "tpTaxMode",
                      "tpProdTaxID", "tpProdTaxID2"}},
        {"TBL_ORDERS",
         {"OID", "O_PERSONAL", "O_NR", "O_CASHMODE", "O_KUNDENNR", "O_TEXT", "O_DATUM",
          "O_PARKEN"}},
        {"TBL_PFAND", {"ID", "Pf_name", "Pf_preis", "Pf_Tax", "Pf_TaxID", "Pf_land"}},
        {"TBL_MONITORING",
         {"MID", "M_USER", "M_DATUM", "M_MODE", "M_DESCR", "KassenID", "StornoText", "StornoID",
          "StornoPreis", "StornoMenge"}},
        {"TBL_ZABSCHLAG",
         {"ID",
          "Nr",
          "DatumVon",
          "DatumBis",
          "PersonalID",
          "PersonalName",
          "MengeRechnung",
          "MengeWare",
          "Eingabe",
          "EingabeSum",
          "Ausgabe",
          "AusgabeSum",
          "StornoWare",
          "StornoSum",
          "StornoMwst",
          "TotalSum",
          "TotalMwSt",
          "TotalSumBar",
          "TotalMwStBar",
          "TotalSumEC",
          "TotalMwStEC",
          "TotalMengePfand",
          "TotalSumPfand",
          "TotalMengeLeergut",
          "TotalSumLeergut",
          "PresseSum",
          "PresseMwSt",
          "PresseMenge",
          "Startgeld",
          "TotalKundenRabatt",
          "TotalArtikelRabatt",
          "TotalZWSRabatt",
          "TotalSumIST",
          "TotalSumGutscheine",
          "TotalMengeGutscheine",
          "TotalSumGutscheineEin",
          "TotalMengeGutscheineEin",
          "TotalSumGS",
          "TotalMengeGS",
          "Checkprotocol",
          "Kassenbestand"}},
    };
}

// The columns that an existing TBL_ZABSCHLAG must gain when the database is opened. They also
// stand in documentedTables(), which covers a fresh table; the two lists are kept in step by hand.
const QStringList kNewClosingColumns = {"TotalSumGutscheine",
                                        "TotalMengeGutscheine",
                                        "TotalSumGutscheineEin",
                                        "TotalMengeGutscheineEin",
                                        "TotalSumGS",
                                        "TotalMengeGS",
                                        "Checkprotocol"};
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. The class is defined in a .cpp file, so its .moc file has to be included at the
// end.
class TstDataModelDefaults : public QObject {
    Q_OBJECT
private slots:
    // Goes through startup in an empty folder and then reads config.ini back from disk with a
    // separate IniDocument, so it sees what was written and not what the store holds in memory.
    void configFileHasEveryDocumentedDefault() {
        QTemporaryDir dir;
        HomeFolder home(dir.path());
        home.ensureFolders();
        SettingsStore settings(home);
        settings.prepareAtStartup();
        const IniDocument d(settings.path(SettingsStore::File::Config));
        for (const Key& k : documentedDefaults()) {
            // Names the entry in the failure message, for example BON/ZCodestart; without it a
            // failure inside the loop would not say which key is meant.
            const QString where = QLatin1String(k.section) + QLatin1Char('/') + k.key;
            // Existence is tested on its own because value() returns an empty text for a missing
            // key too. With the comparison alone, a missing DBConn would pass as an empty one.
            QVERIFY2(d.valueExists(QLatin1String(k.section), k.key), qPrintable(where));
            if (!k.value.isNull())
                QVERIFY2(d.value(QLatin1String(k.section), k.key) == k.value, qPrintable(where));
        }
        QCOMPARE(d.value("BON", "BBelegFormulaOne"), d.value("BON", "BonFormulaOne"));
    }

    // Works in two stages on one database: first the freshly made tables, then a smaller
    // TBL_ZABSCHLAG put in place by hand and brought up to date by a second createBusiness().
    void createdTablesHaveEveryDocumentedColumn() {
        QTemporaryDir dir;
        // The connection stays registered under the name "model" beyond this function. A second
        // addDatabase() with the same name would replace it, so another test in this program needs
        // a name of its own.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "model");
        db.setDatabaseName(dir.filePath("db.sqlite"));
        QVERIFY(db.open());
        QVERIFY(Schema::createBusiness(db));
        for (const auto& [table, columns] : documentedTables()) {
            const QStringList have = columnsOf(db, table);
            for (const QString& c : columns)
                QVERIFY2(have.contains(c.toLower()), qPrintable(table + "." + c));
        }

        // A database made before the closing got its voucher columns gets them when opened.
        bool ok = false;
        // Each step of the setup is checked through ok, since a statement that failed unnoticed
        // would leave the complete table in place and the later column check would prove nothing.
        Sql::exec(db, "DROP TABLE TBL_ZABSCHLAG", {}, &ok);
        QVERIFY(ok);
        // Holds none of the names in kNewClosingColumns, so whichever of them is found later was
        // added by the second createBusiness().
        Sql::exec(db,
                  "CREATE TABLE TBL_ZABSCHLAG (ID INTEGER PRIMARY KEY AUTOINCREMENT, Nr BIGINT, "
                  "DatumBis TEXT, Kassenbestand DOUBLE PRECISION)",
                  {}, &ok);
        QVERIFY(ok);
        // A row with a known value, to tell a table that was extended from one that was dropped
        // and made anew.
        Sql::exec(db, "INSERT INTO TBL_ZABSCHLAG (Nr, Kassenbestand) VALUES (1, 12.5)", {}, &ok);
        QVERIFY(ok);
        // Leaves the database without a stored schema version when createBusiness() runs again. A
        // DELETE that matches no row succeeds as well, so ok shows only that the statement could
        // run.
        Sql::exec(db, "DELETE FROM TBL_CONFIG WHERE Setting = 'SchemaVersion'", {}, &ok);
        QVERIFY(ok);
        QVERIFY(Schema::createBusiness(db));
        const QStringList have = columnsOf(db, "TBL_ZABSCHLAG");
        for (const QString& c : kNewClosingColumns)
            QVERIFY2(have.contains(c.toLower()), qPrintable(c));
        // Had the table been made anew, there would be no row with Nr = 1 and the result could not
        // be 12.5.
        QCOMPARE(Sql::scalar(db, "SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE Nr = 1").toDouble(),
                 12.5);
        // Letting db go out of scope would not close the file, because the registered connection
        // keeps it open. Closing here releases it before dir, declared first and so destroyed
        // last, removes the folder.
        db.close();
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TstDataModelDefaults)
#include "tst_datamodeldefaults.moc"
