#include "SettingsStore.h"

#include "ConfigDefaults.h"
#include "FileUtil.h"

namespace {
const char* relativePath(SettingsStore::File file) {
    switch (file) {
    case SettingsStore::File::Config:
        return "data/config.ini";
    case SettingsStore::File::Printers:
        return "data/printers.ini";
    case SettingsStore::File::BonSettings:
        return "data/bonsettings.ini";
    case SettingsStore::File::CDisplay:
        return "data/CDisplay.ini";
    }
    return "";
}
const char* kConfigTemp = "defaultbackup/config.temp";
const char* kCommitTemp = "backupdata/backupconfig.temp";
constexpr int kLanguageValueLimit = 511; // the profile reader's buffer of 512 with its NUL
} // namespace

SettingsStore::SettingsStore(const HomeFolder& home) : m_home(home) {}

QString SettingsStore::path(File file) const {
    return m_home.resolve(QLatin1String(relativePath(file)));
}

IniDocument& SettingsStore::doc(File file) {
    switch (file) {
    case File::Config:
        return m_config;
    case File::Printers:
        return m_printers;
    case File::BonSettings:
        return m_bonSettings;
    case File::CDisplay:
        return m_cdisplay;
    }
    return m_config;
}

QString SettingsStore::read(File file, const QString& section, const QString& key) {
    IniDocument& d = doc(file);
    d.setFilename(path(file));
    return d.value(section, key);
}

bool SettingsStore::write(File file, const QString& section, const QString& key,
                          const QString& value) {
    IniDocument& d = doc(file);
    d.setFilename(path(file));
    d.setValue(section, key, value);
    return d.updateFile();
}

IniDocument SettingsStore::document(File file) const {
    return IniDocument(path(file));
}

QString SettingsStore::readConfigValue(const QString& section, const QString& key) {
    return read(File::Config, section, key);
}

bool SettingsStore::writeConfigValue(const QString& section, const QString& key,
                                     const QString& value) {
    if (!write(File::Config, section, key, value))
        return false;
    return FileUtil::copyWholeFile(path(File::Config), m_home.resolve(QLatin1String(kConfigTemp)));
}

bool SettingsStore::commitConfig() {
    if (m_config.filename().isEmpty())
        m_config.setFilename(path(File::Config));
    if (!m_config.updateFile())
        return false;
    return FileUtil::copyWholeFile(path(File::Config), m_home.resolve(QLatin1String(kCommitTemp)));
}

bool SettingsStore::fillConfigDefaults() {
    m_config.setFilename(path(File::Config));
    for (const ConfigDefault& d : ConfigDefaults::table(m_home)) {
        m_config.addSection(d.section);
        m_config.addValue(d.section, d.key, d.value);
    }
    return m_config.updateFile();
}

void SettingsStore::ensureConfigFile() {
    const QString config = path(File::Config);
    if (!FileUtil::fileExists(config)) {
        const QString backup = m_home.resolve(QLatin1String(kConfigTemp));
        if (!FileUtil::fileExists(backup) || !FileUtil::copyWholeFile(backup, config))
            fillConfigDefaults();
    }
    fillConfigDefaults();
}

void SettingsStore::prepareAtStartup() {
    ensureConfigFile();
    const QString commitCopy = m_home.resolve(QLatin1String(kCommitTemp));
    if (!FileUtil::fileExists(commitCopy))
        FileUtil::copyWholeFile(path(File::Config), commitCopy);
}

int SettingsStore::readConfigInt(const QString& section, const QString& key, int fallback) {
    bool ok = false;
    const int v = readConfigValue(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool SettingsStore::readConfigFlag(const QString& section, const QString& key) {
    return readConfigValue(section, key).trimmed() == QLatin1String("1");
}

int SettingsStore::databaseKey() {
    return readConfigInt(QStringLiteral("SICHERHEIT"), QStringLiteral("CipherKeyDatabase"),
                         ConfigDefaults::kDefaultDatabaseKey);
}

int SettingsStore::protocolKey() {
    return readConfigInt(QStringLiteral("SICHERHEIT"), QStringLiteral("CipherKeyProtocol"),
                         ConfigDefaults::kDefaultProtocolKey);
}

int SettingsStore::receiptKey() {
    return readConfigInt(QStringLiteral("SICHERHEIT"), QStringLiteral("CipherKeyReceipt"),
                         ConfigDefaults::kDefaultReceiptKey);
}

QString SettingsStore::readLanguageText(const QString& key) {
    QString language = readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("Language"));
    if (language.isEmpty())
        language = QStringLiteral("german");
    const IniDocument lng(
        m_home.resolve(QStringLiteral("language/") + language + QStringLiteral(".lng")));
    QString v = lng.value(QStringLiteral("Strings"), key);
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    return v.left(kLanguageValueLimit);
}
