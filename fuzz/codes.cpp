// Code strings and decimal bytes (printer and display command settings): any text converts or
// is refused without a crash; what converts gives bytes that, written as a code string again,
// convert to the same bytes. The special-character substitution takes any lists and text.
//
// Input lines: code string, decimal byte, "Sondernzeichen", "SZCharcode", text.
#include "FuzzSupport.h"
#include "printing/CharSubstitutions.h"
#include "printing/CodesToBytes.h"

namespace {
QString asCodeString(const QByteArray& bytes, bool hex) {
    QString out;
    for (char c : bytes) {
        const int v = static_cast<unsigned char>(c);
        out += hex ? QStringLiteral("(&H%1)").arg(v, 0, 16) : QStringLiteral("(%1)").arg(v);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList f = Fuzz::fields(data, size, 5);

    if (const std::optional<QByteArray> bytes = CodesToBytes(f.at(0))) {
        FUZZ_CHECK(bytes->size() <= f.at(0).count(QLatin1Char(')')));
        FUZZ_CHECK(CodesToBytes(asCodeString(*bytes, false)) == bytes);
        FUZZ_CHECK(CodesToBytes(asCodeString(*bytes, true)) == bytes);
    }
    // The whole input as one code string, line ends included.
    CodesToBytes(QString::fromUtf8(Fuzz::bytes(data, size)));

    if (const std::optional<char> b = DecimalByte(f.at(1)))
        FUZZ_CHECK(QString::number(static_cast<unsigned char>(*b)).toInt() ==
                   f.at(1).trimmed().toInt());

    MapSpecialChars(f.at(4), CharSubstitutions{f.at(2), f.at(3)});
    return 0;
}
