#pragma once
#include "foundation/FileStamp.h"
#include "foundation/HomeFolder.h"
#include "foundation/IniDocument.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The settings files of one home folder. Every read re-reads its file from disk and every
// write re-reads, changes one value and rewrites the whole file, so values written by another
// register sharing the folder are seen at the next read (the last writer wins per file).
class SettingsStore {
public:
    enum class File { Config, Printers, BonSettings, CDisplay };

    explicit SettingsStore(const HomeFolder& home);

    const HomeFolder& home() const { return m_home; }
    QString path(File file) const;

    // Why an entry cannot be stored, as a German sentence for the window that writes it; ""
    // when it can. A line break would start a new line of the file (a pasted "[GLOBAL]" and
    // "DBPath=..." became settings of their own), ";" starts a comment the reader cuts off,
    // and a character that Windows-1252 has no byte for would come back as "?". Names must
    // also keep their form: no "=" in a key, no "]" in a section, not empty.
    static QString refusal(const QString& section, const QString& key, const QString& value);

    // One key of config.ini to write; windows that save several keys at once collect them.
    struct ConfigEntry {
        QString section, key, value;
    };
    // The first refusal among the entries, "" when every one can be stored. A save checks all
    // its entries with it before it writes any, so a refused value changes nothing.
    static QString refusal(const QList<ConfigEntry>& entries);

    // config.ini
    QString readConfigValue(const QString& section, const QString& key);
    // Writes the key and refreshes defaultbackup/config.temp; false when any step fails or
    // the entry is refused (refusal()); nothing is written then.
    bool writeConfigValue(const QString& section, const QString& key, const QString& value);
    // Writes the entries in order; false at the first that fails (the later ones are not
    // written).
    bool writeConfigValues(const QList<ConfigEntry>& entries);
    // Writes the document as last loaded and refreshes backupdata/backupconfig.temp.
    bool commitConfig();
    // Adds every missing key of the default table at the end of its section; false when the
    // file could not be written.
    bool fillConfigDefaults();
    // Restores config.ini when it is missing, or when it holds no settings at all (it is then
    // kept beside as config.ini.defekt), from the newest good backup copy (defaultbackup/
    // config.temp or backupdata/backupconfig.temp); then fills defaults.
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
    // The document of file as it is on disk: parsed again only when the file changed since
    // this store last read or wrote it.
    IniDocument& current(File file);
    std::optional<FileStamp>& stamp(File file) { return m_stamps[size_t(file)]; }
    QString newestGoodBackup() const;

    HomeFolder m_home;
    IniDocument m_config;
    IniDocument m_printers;
    IniDocument m_bonSettings;
    IniDocument m_cdisplay;
    // The stamp each file had when its document was last loaded or written; empty when the
    // document may differ from the file (never loaded, a failed write).
    std::array<std::optional<FileStamp>, 4> m_stamps;
};
