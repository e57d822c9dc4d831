#pragma once
#include "printing/PrinterProfiles.h"

#include <QString>
#include <QStringList>

struct Session;

// What the printer settings dialog edits for one printer slot: the code strings, the paper
// width and the logo (a bit image stored in the printer and printed by number, or printer
// graphics addressed by two key codes), and the printer profiles of printers.ini they can be
// loaded from or saved to. The dialog is a thin shell over this class.
class PrinterSettingsEditor {
public:
    enum class LogoKind {
        StoredImage,    // "WINDOWS - Treiber": FS p with "BonLogo" and "BonLogoModus"
        PrinterGraphics // "EPSON - Treiber": GS ( L with "EpsonLogo1"/"EpsonLogo2"
    };
    struct Fields {
        QString cut, draw, font, titleFont, initializes, linefeed, paper;
        LogoKind logoKind = LogoKind::StoredImage;
        int logoNumber = 0;    // 0 = "kein", 1..255
        int logoPrintMode = 0; // 0 normal, 1 double width, 2 double height, 3 quadruple
        int logoWidth = 1;     // 1 or 2
        int logoHeight = 1;    // 1 or 2
        QString logoCode1, logoCode2;
    };
    enum class SaveResult { Saved, Refused, Failed };

    PrinterSettingsEditor(Session& session, int slot);

    int slot() const { return m_slot; }
    Fields& fields() { return m_fields; }
    const Fields& fields() const { return m_fields; }

    // Fills the fields from the slot's saved settings.
    void load();
    QStringList profileNames() const;
    // Empties the code fields and the paper width and sets the logo number to "kein" (before a
    // profile is loaded or a new one is entered); font and title font keep their text.
    void clearForProfile();
    // Clears as above, then fills the code fields and the paper width from the profile
    // ("BonLogo" of a profile is not taken over). False when there is no such profile.
    bool loadProfile(const QString& name);
    // Why the fields cannot be stored (a line break, ";", a character Windows-1252 lacks), as a
    // German sentence; "" when they can.
    QString refusal() const;
    // "" when the special-character lists of the receipts fit together, otherwise the German
    // note that they do not and that nothing is substituted.
    QString substitutionNote() const;
    // Writes the fields into the slot's keys and commits config.ini with its backup copy.
    // Shows "Ihre Daten wurden erfolgreich gespeichert!" or, when a write failed, says so; a
    // field that cannot be stored is named (refusal()) and nothing is written.
    SaveResult save();
    // Adds a profile from the fields; on success the fields are reloaded from it.
    PrinterProfiles::CreateResult createProfile(const QString& name);

    // "kein" for 0, else the number.
    static QString logoText(int number);

private:
    QString key(const char* name) const;

    Session& m_session;
    int m_slot;
    Fields m_fields;
};
