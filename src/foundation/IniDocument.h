#pragma once
#include <QList>
#include <QString>

// One settings file held completely in memory. Sections and entries keep the order in which
// they were read, duplicates included; every lookup acts on the first match, comparing names
// without regard to case. Only updateFile() (and updateFileIfChanged()) touches the disk after
// loading.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QString& path) { setFilename(path); }

    // Clears the document and loads the file; a missing file gives an empty document. So does a
    // file that exists but cannot be read; updateFile() then refuses to overwrite it.
    void setFilename(const QString& path);
    QString filename() const { return m_path; }

    QString value(const QString& section, const QString& name) const;
    void setValue(const QString& section, const QString& name, const QString& value);
    bool valueExists(const QString& section, const QString& name) const;
    bool addSection(const QString& section);
    bool addValue(const QString& section, const QString& name, const QString& value);
    bool removeSection(const QString& section);
    bool removeValue(const QString& section, const QString& name);
    int sectionsCount() const { return int(m_sections.size()); }
    QString sectionName(int index) const;                       // 1-based; "" out of range
    int valuesCount(const QString& section) const;              // -1 when the section is missing
    QString valueName(const QString& section, int index) const; // 1-based

    // Writes the whole document (Windows-1252, CR LF) over filename(), through a temporary
    // file, so a failure never leaves the old file truncated. False when it could not (also for
    // a file that could not be read when it was loaded, one that is no settings file, or one
    // that is marked read-only). *bytesWritten (when given) is the size of what was written.
    bool updateFile(qint64* bytesWritten = nullptr) const;
    // As updateFile(), but a file that already holds exactly these bytes is left as it is
    // (*written false), without the write, its flush to the disk and the rename.
    bool updateFileIfChanged(bool* written) const;

    // True when the file held text but not one section header: it is no settings file, and
    // updateFile() refuses to replace it.
    bool isForeign() const { return m_foreign; }

    // Parses text as the loader does (exposed for tests and for documents that are not files):
    // a byte-order mark is honoured, valid UTF-8 is read as UTF-8, anything else as
    // Windows-1252; CR LF, CR and LF all end a line.
    void parse(const QByteArray& bytes);
    QByteArray serialize() const;

private:
    struct Entry {
        QString name;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static Entry* findEntry(Section& s, const QString& name);
    static const Entry* findEntry(const Section& s, const QString& name);

    QString m_path;
    QList<Section> m_sections;
    bool m_unreadable = false;
    bool m_foreign = false;
};
