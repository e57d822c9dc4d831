/*
 * Reads and extends the profile library through the settings store, one section per profile.
 * Single keys go through the store's own read and write, while create edits an IniDocument and
 * saves it with one updateFile. Nothing is kept here between calls: names asks the store for the
 * document each time, and exists searches that list.
 */
#include "printing/PrinterProfiles.h"

#include "foundation/IniDocument.h"
#include "foundation/SettingsStore.h"

#include <QRegularExpression>

QStringList PrinterProfiles::names() const {
    const IniDocument doc = m_settings.document(SettingsStore::File::Printers);
    QStringList out;
    for (int i = 1; i <= doc.sectionsCount(); ++i)
        out << doc.sectionName(i);
    return out;
}

bool PrinterProfiles::exists(const QString& name) const {
    // Both sides are trimmed, so " abc " finds a section "ABC".
    const QString wanted = name.trimmed();
    for (const QString& n : names())
        if (n.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString PrinterProfiles::read(const QString& profile, const QString& key) const {
    return m_settings.read(SettingsStore::File::Printers, profile, key);
}

bool PrinterProfiles::write(const QString& profile, const QString& key, const QString& value) {
    return m_settings.write(SettingsStore::File::Printers, profile, key, value);
}

PrinterProfiles::CreateResult
PrinterProfiles::create(const QString& name, const QList<QPair<QString, QString>>& values) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return CreateResult::EmptyName;
    // A name the file cannot hold (brackets, ";", line breaks) would be reported as created
    // and then be lost or cut when read back; so would a value with a line break or ";".
    static const QRegularExpression bad(QStringLiteral("[\\[\\]]"));
    // The name is tested with a harmless key and an empty value, so that a refusal here concerns
    // the name.
    if (trimmed.contains(bad) ||
        !SettingsStore::refusal(trimmed, QStringLiteral("x"), {}).isEmpty())
        return CreateResult::InvalidName;
    for (const auto& kv : values)
        if (!SettingsStore::refusal(trimmed, kv.first, kv.second).isEmpty())
            return CreateResult::InvalidValue;
    // Every check comes before the document is changed, so an early return leaves the file as it
    // was.
    if (exists(trimmed))
        return CreateResult::Exists;
    IniDocument doc = m_settings.document(SettingsStore::File::Printers);
    doc.addSection(trimmed);
    for (const auto& kv : values)
        doc.setValue(trimmed, kv.first, kv.second);
    return doc.updateFile() ? CreateResult::Created : CreateResult::WriteFailed;
}
