#include "foundation/IniDocument.h"

#include "foundation/Cp1252.h"
#include "foundation/FileUtil.h"
#include "foundation/TextFileCodec.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only space characters count as blanks around a line, as in the files' original tools.
QString trimSpaces(const QString& s) {
    int from = 0;
    int to = int(s.size());
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}
} // namespace

void IniDocument::setFilename(const QString& path) {
    m_path = path;
    m_sections.clear();
    m_unreadable = false;
    m_foreign = false;
    if (!FileUtil::fileExists(path))
        return;
    QByteArray bytes;
    if (!FileUtil::readWholeFile(path, &bytes)) {
        m_unreadable = true;
        return;
    }
    parse(bytes);
}

void IniDocument::parse(const QByteArray& bytes) {
    m_sections.clear();
    m_foreign = false;
    // Byte-order marks, UTF-8 and Windows-1252, and CR LF, CR or LF line ends are all read.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QString text = TextFileCodec::decode(bytes);
    const QStringList lines = text.split(lineEnd);
    Section* current = nullptr;
    bool anyHeader = false;
    for (const QString& raw : lines) {
        QString line = trimSpaces(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')))
            anyHeader = true;
        // Blanks before a comment go with it: written back, they would be trimmed off the line,
        // and the value would change by a save.
        const qsizetype comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line = trimSpaces(line.left(comment));
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close <= 1)
                continue;
            m_sections.append(Section{line.mid(1, close - 1), {}});
            current = &m_sections.last();
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        current->entries.append(Entry{line.left(eq), line.mid(eq + 1)});
    }
    // Text without a single section header is no settings file (binary garbage, a file
    // written over by something else): it must not be replaced by what little was read.
    m_foreign = !anyHeader && !text.trimmed().isEmpty();
}

QByteArray IniDocument::serialize() const {
    QString text;
    for (const Section& s : m_sections) {
        text += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry& e : s.entries)
            text += e.name + QLatin1Char('=') + e.value + QLatin1String("\r\n");
        text += QLatin1String("\r\n");
    }
    // Files are written in Windows-1252. Only a file that was read as UTF-8 can hold
    // characters Windows-1252 has no byte for; it is written back as UTF-8 with its mark, so
    // nothing turns into "?". So is text whose Windows-1252 bytes happen to be valid UTF-8
    // ("Ã¤" would be read back as "ä"): a save must not change a value.
    // Plain ASCII (the usual settings file) is the same in both, and quick to write.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    if (Cp1252::canEncode(text)) {
        const QByteArray bytes = Cp1252::encode(text);
        if (TextFileCodec::decode(bytes) == text)
            return bytes;
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool IniDocument::updateFile(qint64* bytesWritten) const {
    // A file that is there but could not be read is never replaced by what little is in memory.
    if (m_path.isEmpty() || m_unreadable || m_foreign)
        return false;
    const QByteArray bytes = serialize();
    if (bytesWritten)
        *bytesWritten = bytes.size();
    return FileUtil::writeFileAtomically(m_path, bytes);
}

bool IniDocument::updateFileIfChanged(bool* written) const {
    *written = false;
    if (m_path.isEmpty() || m_unreadable || m_foreign)
        return false;
    QByteArray onDisk;
    if (FileUtil::readWholeFile(m_path, &onDisk) && onDisk == serialize())
        return true;
    *written = updateFile();
    return *written;
}

IniDocument::Section* IniDocument::findSection(const QString& name) {
    for (Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniDocument::Entry* IniDocument::findEntry(Section& s, const QString& name) {
    for (Entry& e : s.entries)
        if (sameName(e.name, name))
            return &e;
    return nullptr;
}

const IniDocument::Entry* IniDocument::findEntry(const Section& s, const QString& name) {
    for (const Entry& e : s.entries)
        if (sameName(e.name, name))
            return &e;
    return nullptr;
}

QString IniDocument::value(const QString& section, const QString& name) const {
    const Section* s = findSection(section);
    if (!s)
        return {};
    const Entry* e = findEntry(*s, name);
    return e ? e->value : QString();
}

void IniDocument::setValue(const QString& section, const QString& name, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {Entry{name, value}}});
        return;
    }
    if (Entry* e = findEntry(*s, name))
        e->value = value;
    else
        s->entries.append(Entry{name, value});
}

bool IniDocument::valueExists(const QString& section, const QString& name) const {
    const Section* s = findSection(section);
    return s && findEntry(*s, name);
}

bool IniDocument::addSection(const QString& section) {
    if (findSection(section))
        return false;
    m_sections.append(Section{section, {}});
    return true;
}

bool IniDocument::addValue(const QString& section, const QString& name, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    if (findEntry(*s, name))
        return false;
    s->entries.append(Entry{name, value});
    return true;
}

bool IniDocument::removeSection(const QString& section) {
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (sameName(m_sections.at(i).name, section)) {
            m_sections.removeAt(i);
            return true;
        }
    return false;
}

bool IniDocument::removeValue(const QString& section, const QString& name) {
    Section* s = findSection(section);
    if (!s)
        return false;
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        if (sameName(s->entries.at(i).name, name)) {
            s->entries.removeAt(i);
            return true;
        }
    return false;
}

QString IniDocument::sectionName(int index) const {
    if (index < 1 || index > m_sections.size())
        return {};
    return m_sections.at(index - 1).name;
}

int IniDocument::valuesCount(const QString& section) const {
    const Section* s = findSection(section);
    return s ? int(s->entries.size()) : -1;
}

QString IniDocument::valueName(const QString& section, int index) const {
    const Section* s = findSection(section);
    if (!s || index < 1 || index > s->entries.size())
        return {};
    return s->entries.at(index - 1).name;
}
