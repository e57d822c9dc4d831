/*
 * Edits a table of characters and their byte codes that is stored as two "|"-separated lists in
 * the settings. entries() pairs the lists by position; save() and remove() read them afresh,
 * change one row and hand all rows to write(), which stores both lists and commits. Nothing is
 * cached between calls, so an index refers to the lists as stored at that moment.
 */
#include "office/CharacterCodeSettings.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/CodeTablePrint.h"

#include <QStringList>

namespace {
const QString kSection = QStringLiteral("BON");
const QString kChars = QStringLiteral("Sondernzeichen");
const QString kCodes = QStringLiteral("SZCharcode");
const QString kTitle = QStringLiteral("Sondernzeichen");

QStringList split(const QString& list) {
    // An empty key holds no entry (not one empty entry).
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
}

// Accepts one to three plain digits up to 255, with blanks around them: "065" gives 65, while
// "-1", "0065" and "300" give nothing.
std::optional<int> byteValue(const QString& text) {
    const QString t = text.trimmed();
    // The length limit also keeps toInt() far from overflowing.
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int v = t.toInt();
    return v <= 255 ? std::optional<int>(v) : std::nullopt;
}
} // namespace

// The character list decides the number of rows. With characters "a|b" and codes "132", the second
// row gets an empty code; codes beyond the last character are left out, and the next write() drops
// them from the settings.
QList<CharacterCodeSettings::Entry> CharacterCodeSettings::entries() const {
    SettingsStore& s = *m_session.settings;
    const QStringList chars = split(s.readConfigValue(kSection, kChars));
    const QStringList codes = split(s.readConfigValue(kSection, kCodes));
    QList<Entry> out;
    for (qsizetype i = 0; i < chars.size(); ++i)
        out.append(Entry{chars.at(i), i < codes.size() ? codes.at(i) : QString()});
    return out;
}

// The checks run in a fixed order and stop at the first refusal, so one field at most is marked. A
// failed write marks none; saved is then false.
CharacterCodeSettings::Outcome CharacterCodeSettings::save(std::optional<int> index,
                                                           const QString& character,
                                                           const QString& code) {
    Outcome out;
    PromptService* prompts = m_session.prompts;
    // A "|" would split the entry in two and shift every later pair out of step.
    if (character.trimmed().isEmpty() || character.contains(QLatin1Char('|'))) {
        out.marked = Field::Character;
        if (prompts)
            prompts->inform(kTitle, characterText(), PromptService::Icon::Warning);
        return out;
    }
    // What the settings file cannot hold (";" starts a comment, a character without a
    // Windows-1252 byte) is refused before anything is written, so no list is written alone.
    if (const QString why = SettingsStore::refusal(kSection, kChars, character); !why.isEmpty()) {
        out.marked = Field::Character;
        if (prompts)
            prompts->inform(kTitle, why, PromptService::Icon::Warning);
        return out;
    }
    const std::optional<int> value = byteValue(code);
    if (!value) {
        out.marked = Field::Code;
        if (prompts)
            prompts->inform(kTitle, codeText(), PromptService::Icon::Warning);
        return out;
    }
    // Read again: another register may have changed the lists meanwhile.
    QList<Entry> rows = entries();
    // The code is stored in its shortest form, "065" as "65"; the character is stored as typed,
    // untrimmed.
    const Entry typed{character, QString::number(*value)};
    // An index that no longer exists in the lists just read adds a new row instead of being
    // refused.
    if (index && *index >= 0 && *index < rows.size())
        rows[*index] = typed;
    else
        rows.append(typed);
    out.saved = write(rows);
    return out;
}

// Without a prompt service nobody can confirm, so nothing is removed.
bool CharacterCodeSettings::remove(int index) {
    if (!m_session.prompts ||
        !m_session.prompts->confirm(QStringLiteral("Datensatz entfernen..."),
                                    QStringLiteral("Wollen Sie wirklich entfernen?")))
        return false;
    // Read only after the answer, so the range check uses the lists as they are then.
    QList<Entry> rows = entries();
    if (index < 0 || index >= rows.size())
        return false;
    rows.removeAt(index);
    return write(rows);
}

// Reports a failure itself, so save() and remove() just pass the result on.
bool CharacterCodeSettings::write(const QList<Entry>& rows) {
    QStringList chars, codes;
    for (const Entry& e : rows) {
        chars << e.character;
        codes << e.code;
    }
    SettingsStore& s = *m_session.settings;
    bool ok = s.writeConfigValue(kSection, kChars, chars.join(QLatin1Char('|')));
    // The call stands before "&& ok" so that it runs even when the first write failed; the other
    // way round it would be skipped.
    ok = s.writeConfigValue(kSection, kCodes, codes.join(QLatin1Char('|'))) && ok;
    ok = s.commitConfig() && ok;
    if (!ok && m_session.prompts)
        m_session.prompts->inform(kTitle,
                                  QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."),
                                  PromptService::Icon::Error);
    return ok;
}

bool CharacterCodeSettings::printCodeTable() {
    return PrintCodeTable(m_session);
}
