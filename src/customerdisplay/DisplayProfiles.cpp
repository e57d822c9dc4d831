/*
 * Moves pole display codes between two stores: the profile file, which serves as a catalogue, and
 * the "KundenLCD" section of the configuration, which holds the codes in use. Reading a profile
 * does not activate it; that takes a call to save, which copies the codes into the configuration
 * beside the profile's name. From then on the two are independent, so current can differ from the
 * profile that chosen names. One key table drives all loading and storing.
 */
#include "customerdisplay/DisplayProfiles.h"

#include "customerdisplay/StoredCodeString.h"
#include "foundation/SettingsStore.h"

#include <array>

namespace {
const QString kSection = QStringLiteral("KundenLCD");

// Ties a settings key to the DisplayCodes member it fills, by member pointer, so reading and
// writing cannot pair them differently.
struct Field {
    const char* key;
    QString DisplayCodes::*member;
};
// All four loops below run over this table, so a new code needs its entry here as well as its
// member. The order is free, since values are matched by key.
const std::array<Field, 5> kFields{{
    {"Initializes1", &DisplayCodes::initializes1},
    {"Initializes2", &DisplayCodes::initializes2},
    {"Linefeed", &DisplayCodes::linefeed},
    {"DisplayClear", &DisplayCodes::displayClear},
    {"CarriageReturn", &DisplayCodes::carriageReturn},
}};
} // namespace

DisplayProfiles::DisplayProfiles(SettingsStore& settings) : m_settings(settings) {}

QStringList DisplayProfiles::names() const {
    const IniDocument doc = m_settings.document(SettingsStore::File::CDisplay);
    QStringList out;
    // Sections are counted from 1, so the loop includes sectionsCount() itself.
    for (int i = 1; i <= doc.sectionsCount(); ++i)
        out << doc.sectionName(i);
    return out;
}

QString DisplayProfiles::chosen() const {
    return m_settings.readConfigValue(kSection, QStringLiteral("CDisplaySettings"));
}

DisplayCodes DisplayProfiles::profile(const QString& name) const {
    const IniDocument doc = m_settings.document(SettingsStore::File::CDisplay);
    DisplayCodes codes;
    for (const Field& f : kFields)
        codes.*f.member = StoredCodeString::decode(doc.value(name, QLatin1String(f.key)));
    return codes;
}

DisplayCodes DisplayProfiles::current() const {
    DisplayCodes codes;
    for (const Field& f : kFields)
        codes.*f.member =
            StoredCodeString::decode(m_settings.readConfigValue(kSection, QLatin1String(f.key)));
    return codes;
}

QString DisplayProfiles::portSettings() const {
    return m_settings.readConfigValue(kSection, QStringLiteral("CDPortSettings"));
}

bool DisplayProfiles::save(const QString& profileName, const DisplayCodes& codes,
                           const QString& portSettings) {
    bool ok =
        m_settings.writeConfigValue(kSection, QStringLiteral("CDisplaySettings"), profileName);
    // The write stands left of "&& ok" on purpose: with the operands swapped, one failure would
    // short-circuit and skip the remaining keys.
    for (const Field& f : kFields)
        ok = m_settings.writeConfigValue(kSection, QLatin1String(f.key),
                                         StoredCodeString::encode(codes.*f.member)) &&
             ok;
    ok =
        m_settings.writeConfigValue(kSection, QStringLiteral("CDPortSettings"), portSettings) && ok;
    // The commit also runs after a failed write, so the keys that were accepted still reach it,
    // while the result stays false.
    return m_settings.commitConfig() && ok;
}

DisplayProfiles::NewProfile DisplayProfiles::create(const QString& name,
                                                    const DisplayCodes& codes) {
    const QString section = name.trimmed();
    if (section.isEmpty())
        return NewProfile::EmptyName;
    // A bracket, ";" or a line break would break (or cut) the section header of the file.
    if (section.contains(QLatin1Char('[')) ||
        !SettingsStore::refusal(section, QStringLiteral("x"), QString()).isEmpty())
        return NewProfile::InvalidName;
    // The section and its codes are first put into this document; updateFile then writes them
    // together. Returning Exists therefore leaves the file as it was.
    IniDocument doc = m_settings.document(SettingsStore::File::CDisplay);
    if (!doc.addSection(section))
        return NewProfile::Exists;
    for (const Field& f : kFields)
        doc.setValue(section, QLatin1String(f.key), StoredCodeString::encode(codes.*f.member));
    return doc.updateFile() ? NewProfile::Created : NewProfile::NotWritten;
}
