#pragma once
// Shared pieces of the fuzz targets. Each target defines LLVMFuzzerTestOneInput; libFuzzer
// drives it in the clang build (scripts/fuzz), ReplayMain.cpp feeds it the committed corpus in
// the normal build (ctest).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A property of the code under test that must hold for every input; a violation aborts, which
// libFuzzer reports as a crash and ctest as a failed replay.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__,             \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace Fuzz {
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as UTF-8 text cut into lines, so one input file can carry several fields; fields
// past the last line are empty. Seeds stay readable text files.
inline QStringList fields(const uint8_t* data, size_t size, int count) {
    QStringList lines = QString::fromUtf8(bytes(data, size)).split(QLatin1Char('\n'));
    while (lines.size() < count)
        lines.append(QString());
    return lines;
}

inline bool isAsciiDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace Fuzz
