#pragma once
#include <QList>
#include <QString>
#include <optional>

struct Session;

// What the special-characters editor (of_frmSettSondernzeichen) does with the two parallel
// lists of section BON: "Sondernzeichen" (characters) and "SZCharcode" (the printer byte of
// each). Entry i of one list belongs to entry i of the other, so every save writes both lists
// rebuilt from the rows: they always have the same number of entries, with no empty entry
// and no leading "|".
class CharacterCodeSettings {
public:
    struct Entry {
        QString character;
        QString code; // decimal byte value; "" where the code list is shorter
    };
    enum class Field { None, Character, Code };
    struct Outcome {
        bool saved = false;
        Field marked = Field::None; // the field to show light red
    };

    explicit CharacterCodeSettings(Session& session) : m_session(session) {}

    // The rows: one per entry of the character list, as stored now.
    QList<Entry> entries() const;
    // "speichern": index = the row's 0-based entry, nullopt appends. A character must be
    // given and hold no "|"; the code must be a whole number 0 to 255. Refusals are told in
    // German and nothing is written.
    Outcome save(std::optional<int> index, const QString& character, const QString& code);
    // "löschen": asks first; true when the entry was removed.
    bool remove(int index);
    // "ASCII - Code drucken": the code table on the receipt printer.
    bool printCodeTable();

    static QString characterText() {
        return QStringLiteral("Bitte geben Sie ein Zeichen ein (ohne \"|\").");
    }
    static QString codeText() {
        return QStringLiteral("Der Code muss eine ganze Zahl von 0 bis 255 sein.");
    }

private:
    bool write(const QList<Entry>& rows);

    Session& m_session;
};
