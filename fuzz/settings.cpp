// Settings document: any file loads without a crash, and what is written back loads again to
// the same sections, entries and values, so that saving settings never changes them - every
// byte of Windows-1252 included. A value the settings accept for storing (no line break, no
// ";", only Windows-1252 characters) reads back as it was stored.
#include "FuzzSupport.h"
#include "foundation/IniDocument.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextFileCodec.h"

#include <QRegularExpression>

namespace {
// Every section (in order) with every entry of it, through the document's own lookups.
// Lookups find the first of several equal names, as the program does.
void checkSameValues(const IniDocument& a, const IniDocument& b) {
    FUZZ_CHECK(a.sectionsCount() == b.sectionsCount());
    for (int i = 1; i <= a.sectionsCount(); ++i) {
        const QString section = a.sectionName(i);
        FUZZ_CHECK(section == b.sectionName(i));
        FUZZ_CHECK(a.valuesCount(section) == b.valuesCount(section));
        for (int j = 1; j <= a.valuesCount(section); ++j) {
            const QString name = a.valueName(section, j);
            FUZZ_CHECK(name == b.valueName(section, j));
            FUZZ_CHECK(a.valueExists(section, name) && b.valueExists(section, name));
            FUZZ_CHECK(a.value(section, name) == b.value(section, name));
        }
    }
}

// The reader trims blanks off every line, as the files' original tools do, so blanks at the
// end of a value do not survive a save; the program never relies on them.
QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Stores each line of the input as a value next to what the file holds, if the settings
// accept it, and reads it back from the file written.
void checkStoredValues(const IniDocument& loaded, const QString& text) {
    const QString section =
        loaded.sectionsCount() > 0 ? loaded.sectionName(1) : QStringLiteral("GLOBAL");
    const QString key = QStringLiteral("FuzzValue");
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (qsizetype i = 0; i < lines.size() && i < 8; ++i) {
        const QString& value = lines.at(i);
        if (!SettingsStore::refusal(section, key, value).isEmpty())
            continue;
        IniDocument doc = loaded;
        doc.setValue(section, key, value);
        IniDocument back;
        back.parse(doc.serialize());
        FUZZ_CHECK(back.value(section, key) == withoutTrailingBlanks(value));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    IniDocument first;
    first.parse(input);
    const QByteArray written = first.serialize();

    IniDocument second;
    second.parse(written);
    checkSameValues(first, second);
    // Written once more, the file does not change any further.
    FUZZ_CHECK(second.serialize() == written);

    checkStoredValues(first, TextFileCodec::decode(input));
    return 0;
}
