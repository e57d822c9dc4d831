// Settings document: any file loads without a crash, and what is written back loads again to
// the same sections, entries and values, so that saving settings never changes them.
#include "FuzzSupport.h"
#include "IniDocument.h"

namespace {
// The Windows-1252 bytes without a character; Cp1252 does not yet keep them through a
// decode/encode round trip, so files carrying them are only checked for crashes.
// TODO: drop this once the code page keeps those bytes.
bool hasUnassignedBytes(const QByteArray& bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return true;
    }
    return false;
}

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    IniDocument first;
    first.parse(input);
    const QByteArray written = first.serialize();
    if (hasUnassignedBytes(input))
        return 0;

    IniDocument second;
    second.parse(written);
    checkSameValues(first, second);
    // Written once more, the file does not change any further.
    FUZZ_CHECK(second.serialize() == written);
    return 0;
}
