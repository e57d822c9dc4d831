#pragma once
#include "foundation/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct Session;

// What the program settings window edits: the look of the register (colours, size, grid of
// deposit buttons, button font, currency) and the shop's company data. Saving the company data
// also writes the header text of receipts, slips and reports, the sender block of empties
// notes (section ORDER), the company rows of tbl_config and the one location row of
// Stamm_Orte. The window is a thin shell over this class; messages go through the session's
// prompt service.
//
// A save is checked whole before anything is written, so a wrong entry never leaves half a
// save behind. The database rows change in one transaction, after the header files were
// replaced whole: a file that cannot be written ends the save before the database is touched.
class ProgramSettings {
public:
    // The company fields, in the order their FIRMA keys are written.
    enum Field { Firma, Inhaber, Strasse, Plz, Ort, Land, Telefon, Fax, Email, UstId, Steuernr };
    static constexpr int kFieldCount = 11;
    // Lines of the header text and check boxes Check1..Check10: 1 Firma, 2 Inhaber, 3 Strasse,
    // 4 PLZ and Ort, 5 Land, 6 Telefon, 7 Fax, 8 Email, 9 Steuernr, 10 UstId.
    static constexpr int kLineCount = 10;

    struct Look {
        QString programColour;    // "Programcolor", decimal Windows colour
        QString background;       // "Background"
        QString screenResolution; // "screenresolution": "0", "1" or "2"
        QString columns;          // "ArtTasteSpalten"
        QString rows;             // "ArtTasteZeilen"
        QString buttonFont;       // "KassenBtnFont"
        QString textFont;         // "KassenTextFont", stored back unchanged
        QString currency;         // "smCurrency" (saved to "Currency" as well)
    };
    struct Company {
        std::array<QString, kFieldCount> values;
        std::array<bool, kLineCount> checked{};
        QString& operator[](Field f) { return values[static_cast<size_t>(f)]; }
        const QString& operator[](Field f) const { return values[static_cast<size_t>(f)]; }
    };
    enum class Outcome { Saved, Invalid, Failed };

    explicit ProgramSettings(Session& session);

    Look& look() { return m_look; }
    Company& company() { return m_company; }
    const Company& company() const { return m_company; }

    // Fills look and company from config.ini.
    void load();

    // " speichern" on "Darstellung": grid and font sizes must be whole numbers of at least 1,
    // else "Korrigieren Sie Ihre Daten!" and nothing is written. Writes the keys, the currency
    // to both keys, the protocol entry and commits. Shows the success or the error message.
    Outcome saveLook();
    // " speichern" on "Firmendaten": every mandatory field must be filled (missingFields()
    // names those that are not, for the window to mark) or nothing is written. Shows the
    // success or the error message.
    Outcome saveCompany();
    // The mandatory fields that were empty at the last saveCompany().
    const QList<Field>& missingFields() const { return m_missing; }

    // The header text of the checked lines, joined by CR LF, no line break at the end.
    static QString headerText(const Company& company);
    // "CheckData": the ten flags joined by "|".
    static QString checkData(const Company& company);
    static void applyCheckData(const QString& stored, Company& company);
    // The FIRMA (and ORDER) key of a field.
    static QString keyOf(Field f);
    static bool isMandatory(Field f);
    // Header files the company save replaces, as stored (relative to the home folder).
    QStringList headerFiles();

    static QString successText() {
        return QStringLiteral("Ihre Daten wurden erfolgreich gespeichert!");
    }
    static QString errorText() {
        return QStringLiteral("Beim Speichern ist ein Fehler aufgetreten.");
    }
    static QString correctText() { return QStringLiteral("Korrigieren Sie Ihre Daten!"); }
    static QString mandatoryText() {
        return QStringLiteral("mit * gekennzeichnete Felder sind Pflichtfelder!");
    }

private:
    using Entry = SettingsStore::ConfigEntry;
    bool checkEntries(const QList<Entry>& entries);
    bool writeHeaderFiles(const QString& text);
    bool writeCompanyRows();
    Outcome finish(bool ok);
    void tell(const QString& text);

    Session& m_session;
    Look m_look;
    Company m_company;
    QList<Field> m_missing;
};
