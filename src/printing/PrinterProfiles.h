#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

class SettingsStore;

// printers.ini: a library of named printer profiles (one section per printer model) whose
// codes can be loaded into a printer slot. Keys of a profile: "Initializes", "Cutter",
// "CashDraw", "Font", "TitleFont", "Linefeed", "Paper", "BonLogo". Names are compared without
// regard to case.
class PrinterProfiles {
public:
    enum class CreateResult { Created, EmptyName, InvalidName, InvalidValue, Exists, WriteFailed };

    explicit PrinterProfiles(SettingsStore& settings) : m_settings(settings) {}

    // Profile names in file order.
    QStringList names() const;
    bool exists(const QString& name) const;
    QString read(const QString& profile, const QString& key) const;
    // Writes one key, creating the section when needed.
    bool write(const QString& profile, const QString& key, const QString& value);
    // Adds a profile with the given keys in one write. A name that exists already (in any
    // letter case) changes nothing. A name with "[", "]", ";" or a line break would break the
    // file and is refused, as is a value the settings cannot hold (SettingsStore::refusal).
    CreateResult create(const QString& name, const QList<QPair<QString, QString>>& values);

private:
    SettingsStore& m_settings;
};
