#pragma once
#include <QByteArray>
#include <QString>

// How the till reads its text files (settings, language, receipt header and footer): files
// are written in Windows-1252, but files edited by hand come in other forms too. A byte-order
// mark (UTF-8, UTF-16) is honoured and dropped; a file without one that is valid UTF-8 and
// holds non-ASCII text is read as UTF-8; anything else is Windows-1252.
namespace TextFileCodec {
QString decode(const QByteArray& bytes);
// CR LF, a lone CR and a lone LF all become CR LF.
QString crlfLineEnds(const QString& text);
} // namespace TextFileCodec
