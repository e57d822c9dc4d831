#pragma once
#include <QString>
#include <QStringList>

class SettingsStore;

// The five command code strings of a pole display, as the user types them ("(27)(64)").
struct DisplayCodes {
    QString initializes1;
    QString initializes2;
    QString linefeed;
    QString carriageReturn;
    QString displayClear;

    bool operator==(const DisplayCodes&) const = default;
};

// The pole-display profiles of data/CDisplay.ini (one section per display model) and the
// display keys of section "KundenLCD" in config.ini, both in the stored "##" form; this class
// decodes on reading and encodes on writing.
class DisplayProfiles {
public:
    enum class NewProfile { Created, EmptyName, InvalidName, Exists, NotWritten };

    explicit DisplayProfiles(SettingsStore& settings);

    // Section names of CDisplay.ini in file order.
    QStringList names() const;
    // "CDisplaySettings": the profile last chosen.
    QString chosen() const;
    DisplayCodes profile(const QString& name) const;
    // The codes in use now (section "KundenLCD").
    DisplayCodes current() const;
    QString portSettings() const;

    // Stores the chosen profile name, the five codes and "CDPortSettings" key by key and
    // commits the settings file; false when a write failed.
    bool save(const QString& profileName, const DisplayCodes& codes, const QString& portSettings);
    // Adds a profile; an existing name (in any letter case) changes nothing.
    NewProfile create(const QString& name, const DisplayCodes& codes);

private:
    SettingsStore& m_settings;
};
