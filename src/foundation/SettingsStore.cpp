#include "foundation/SettingsStore.h"

#include "foundation/ConfigDefaults.h"
#include "foundation/Cp1252.h"
#include "foundation/FileUtil.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
// A new File value needs a case here and in doc(), which pairs the same values with their
// documents.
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
// This copy follows every single value written to the configuration, the next one follows
// commitConfig(); newestGoodBackup() chooses between them by time.
const char* kConfigTemp = "defaultbackup/config.temp";
const char* kCommitTemp = "backupdata/backupconfig.temp";
constexpr int kLanguageValueLimit = 511; // the profile reader's buffer of 512 with its NUL
} // namespace

SettingsStore::SettingsStore(const HomeFolder& home) : m_home(home) {}

namespace {
bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Gives the first character that has no Windows-1252 code, so the message can show it, or an empty
// string when all fit.
QString unencodable(const QString& s) {
    for (QChar c : s)
        if (Cp1252::byteOf(c) < 0)
            return QString(c);
    return QString();
}
} // namespace

// An empty result means the entry can be stored; otherwise the result is a message for the user.
// write() applies the same check but returns only false, so a caller that wants to show the reason
// has to ask here.
QString SettingsStore::refusal(const QString& section, const QString& key, const QString& value) {
    const QString all = section + key + value;
    if (hasLineBreak(all))
        return QStringLiteral("Eine Einstellung darf keinen Zeilenumbruch enthalten.");
    if (all.contains(QLatin1Char(';')))
        return QStringLiteral("Das Zeichen \";\" kann in den Einstellungen nicht gespeichert "
                              "werden. Bitte entfernen Sie es.");
    const QString bad = unencodable(all);
    if (!bad.isEmpty())
        return QStringLiteral("Das Zeichen \"%1\" kann in den Einstellungen nicht gespeichert "
                              "werden. Bitte entfernen Sie es.")
            .arg(bad);
    // These characters would change how the line is read back: a key "a=b" with value "c" becomes
    // the line a=b=c, which reads as key "a" with value "b=c". A bracket at the start of a key
    // would look like a section heading.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() ||
        section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) ||
        key.trimmed().startsWith(QLatin1Char('[')))
        return QStringLiteral("Der Name der Einstellung ist ungültig.");
    return QString();
}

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

// The reference is to the store's own document, so changes made through it are seen by later reads
// until the file is loaded again.
IniDocument& SettingsStore::current(File file) {
    IniDocument& d = doc(file);
    const QString p = path(file);
    // Stamped before reading: a change while the file is read gives another stamp next time.
    const std::optional<FileStamp> now = FileStamp::of(p);
    // A missing file has no stamp, so it is tried again on every call and picked up as soon as it
    // appears.
    if (!now || !stamp(file) || *stamp(file) != *now || d.filename() != p) {
        d.setFilename(p);
        stamp(file) = now;
    }
    return d;
}

QString SettingsStore::read(File file, const QString& section, const QString& key) {
    return current(file).value(section, key);
}

bool SettingsStore::write(File file, const QString& section, const QString& key,
                          const QString& value) {
    if (!refusal(section, key, value).isEmpty())
        return false;
    // Brings in what others wrote to the file since the last read, so that saving the whole
    // document does not put their old values back.
    IniDocument& d = current(file);
    d.setValue(section, key, value);
    // Without a stamp the next access loads the file again. If the update fails, the value that
    // never reached the disk thus does not linger in memory.
    stamp(file).reset();
    qint64 size = 0;
    if (!d.updateFile(&size))
        return false;
    // The file now holds the document, unless another writer came in between (then the size
    // tells, or the next change of the file does), or the value ends in blanks that reading the
    // file trims off: then it is read again.
    const std::optional<FileStamp> written = FileStamp::of(path(file));
    const bool readsBackAsIs =
        !value.endsWith(QLatin1Char(' ')) && key == key.trimmed() && section == section.trimmed();
    if (written && written->size == size && readsBackAsIs)
        stamp(file) = written;
    return true;
}

// Hands out a separate document read from the file, so working on it leaves the store's own one
// alone.
IniDocument SettingsStore::document(File file) const {
    return IniDocument(path(file));
}

QString SettingsStore::readConfigValue(const QString& section, const QString& key) {
    return read(File::Config, section, key);
}

QString SettingsStore::refusal(const QList<ConfigEntry>& entries) {
    for (const ConfigEntry& e : entries) {
        const QString why = refusal(e.section, e.key, e.value);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

// Entries are saved one at a time and the first failure stops the loop: if the third of five
// fails, the first two stay in the file. Asking refusal() with the whole list beforehand rules out
// stopping halfway because of an entry that cannot be stored.
bool SettingsStore::writeConfigValues(const QList<ConfigEntry>& entries) {
    for (const ConfigEntry& e : entries)
        if (!writeConfigValue(e.section, e.key, e.value))
            return false;
    return true;
}

bool SettingsStore::writeConfigValue(const QString& section, const QString& key,
                                     const QString& value) {
    if (!write(File::Config, section, key, value))
        return false;
    // False from here means that the value is already in the configuration and only the backup
    // copy failed.
    return FileUtil::copyWholeFile(path(File::Config), m_home.resolve(QLatin1String(kConfigTemp)));
}

// Saves the document as it stands in memory, without first looking for changes in the file as
// write() does.
bool SettingsStore::commitConfig() {
    stamp(File::Config).reset();
    // No name means the configuration was not used yet; it gets its file here so that the update
    // has something to work on.
    if (m_config.filename().isEmpty())
        m_config.setFilename(path(File::Config));
    if (!m_config.updateFile())
        return false;
    return FileUtil::copyWholeFile(path(File::Config), m_home.resolve(QLatin1String(kCommitTemp)));
}

bool SettingsStore::fillConfigDefaults() {
    const QString file = path(File::Config);
    // Stamped before reading, as current() does.
    const std::optional<FileStamp> read = FileStamp::of(file);
    stamp(File::Config).reset();
    m_config.setFilename(file);
    for (const ConfigDefault& d : ConfigDefaults::table(m_home)) {
        m_config.addSection(d.section);
        m_config.addValue(d.section, d.key, d.value);
    }
    bool written = false;
    if (!m_config.updateFileIfChanged(&written))
        return false;
    // A start that finds every key in place writes nothing, and the next read need not parse
    // the file again.
    if (!written)
        stamp(File::Config) = read;
    return true;
}

namespace {
// A file that can be read and holds no settings at all (binary garbage, an empty file, text
// without a section). A file that cannot be read is left alone: it may be fine for others.
bool isDamagedSettingsFile(const QString& path) {
    QByteArray bytes;
    if (!FileUtil::readWholeFile(path, &bytes))
        return false;
    IniDocument d;
    d.parse(bytes);
    return d.sectionsCount() == 0;
}

// Existence is asked separately because the test for damage also answers false for a file that is
// missing.
bool isGoodSettingsFile(const QString& path) {
    return FileUtil::fileExists(path) && !isDamagedSettingsFile(path);
}

// Moves a damaged file aside ("config.ini.defekt", or with the time when that is taken), so
// it can still be looked at.
void setAside(const QString& path) {
    QString target = path + QStringLiteral(".defekt");
    if (QFileInfo::exists(target))
        target += QLatin1Char('-') +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Renaming does not overwrite an existing file, which is why a taken name gets the time added,
    // down to the millisecond.
    QFile::rename(path, target);
}
} // namespace

QString SettingsStore::newestGoodBackup() const {
    QString newest;
    QDateTime newestTime;
    for (const char* relative : {kConfigTemp, kCommitTemp}) {
        const QString candidate = m_home.resolve(QLatin1String(relative));
        if (!isGoodSettingsFile(candidate))
            continue;
        const QDateTime time = QFileInfo(candidate).lastModified();
        // The first good copy is taken whatever its time, as newestTime is not valid yet. On equal
        // times the earlier one in the list, kConfigTemp, stays chosen.
        if (newest.isEmpty() || time > newestTime) {
            newest = candidate;
            newestTime = time;
        }
    }
    return newest;
}

void SettingsStore::ensureConfigFile() {
    const QString config = path(File::Config);
    // A config.ini that is there but holds no settings is not silently replaced by defaults:
    // it is kept beside as config.ini.defekt and the newest good backup copy takes its place.
    if (FileUtil::fileExists(config) && isDamagedSettingsFile(config))
        setAside(config);
    // Reached with no file both when there was none and when the damaged one has just been moved
    // away.
    if (!FileUtil::fileExists(config)) {
        const QString backup = newestGoodBackup();
        if (backup.isEmpty() || !FileUtil::copyWholeFile(backup, config))
            fillConfigDefaults();
    }
    // Runs on every path, so a configuration that was kept or restored from an older backup also
    // gets the settings it lacks.
    fillConfigDefaults();
}

// The configuration has to be in order first, as the copy is made from it. An existing copy is
// kept, since it holds the state of the last commitConfig().
void SettingsStore::prepareAtStartup() {
    ensureConfigFile();
    const QString commitCopy = m_home.resolve(QLatin1String(kCommitTemp));
    if (!FileUtil::fileExists(commitCopy))
        FileUtil::copyWholeFile(path(File::Config), commitCopy);
}

// Blanks around the number are ignored; an empty value, "12a" or a number too large for int gives
// the fallback.
int SettingsStore::readConfigInt(const QString& section, const QString& key, int fallback) {
    bool ok = false;
    const int v = readConfigValue(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Only "1" counts as set: "true", "01" and a missing key all read as false.
bool SettingsStore::readConfigFlag(const QString& section, const QString& key) {
    return readConfigValue(section, key).trimmed() == QLatin1String("1");
}

// Like the two getters below, gives the built-in key when the setting is missing or no number.
// Values enciphered under one key need that same key to be read again.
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
    // The language file is read anew on each call, so a changed language takes effect at once, at
    // the price of a file read per text.
    const IniDocument lng(
        m_home.resolve(QStringLiteral("language/") + language + QStringLiteral(".lng")));
    QString v = lng.value(QStringLiteral("Strings"), key);
    // The text ends at the first NUL, as it would in a C string buffer, and only then is the
    // length limited: 600 characters come back as 511.
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    return v.left(kLanguageValueLimit);
}
