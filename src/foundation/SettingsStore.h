#pragma once
#include "HomeFolder.h"
#include "IniDocument.h"

#include <QString>

// The settings files of one home folder. Every read re-reads its file from disk and every
// write re-reads, changes one value and rewrites the whole file, so values written by another
// register sharing the folder are seen at the next read (the last writer wins per file).
class SettingsStore {
public:
    enum class File { Config, Printers, BonSettings, CDisplay };

    explicit SettingsStore(const HomeFolder& home);

    const HomeFolder& home() const { return m_home; }
    QString path(File file) const;

    // config.ini
    QString readConfigValue(const QString& section, const QString& key);
    // Writes the key and refreshes defaultbackup/config.temp; false when any step fails.
    bool writeConfigValue(const QString& section, const QString& key, const QString& value);
    // Writes the document as last loaded and refreshes backupdata/backupconfig.temp.
    bool commitConfig();
    // Adds every missing key of the default table at the end of its section; false when the
    // file could not be written.
    bool fillConfigDefaults();
    // Restores config.ini from defaultbackup/config.temp when missing, then fills defaults.
    void ensureConfigFile();
    // Start-up: ensureConfigFile() plus the commit copy when it does not exist yet.
    void prepareAtStartup();

    // Convenience readers used all over the till.
    int readConfigInt(const QString& section, const QString& key, int fallback = 0);
    bool readConfigFlag(const QString& section, const QString& key); // "1" = on

    // printers.ini, bonsettings.ini, CDisplay.ini: same shape, no backup copies.
    QString read(File file, const QString& section, const QString& key);
    bool write(File file, const QString& section, const QString& key, const QString& value);
    // A fresh document of the file (profile lists, new profiles).
    IniDocument document(File file) const;

    // Cipher keys of the three uses (database passwords, protocol, receipt check values).
    int databaseKey();
    int protocolKey();
    int receiptKey();

    // Value of key in section "Strings" of language/<Language>.lng; "" when missing.
    QString readLanguageText(const QString& key);

private:
    IniDocument& doc(File file);

    HomeFolder m_home;
    IniDocument m_config;
    IniDocument m_printers;
    IniDocument m_bonSettings;
    IniDocument m_cdisplay;
};
