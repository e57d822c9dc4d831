#include "printing/ReadTextFile.h"

#include "foundation/FileUtil.h"
#include "foundation/HomeFolder.h"
#include "foundation/TextFileCodec.h"

QString ReadTextFile(const HomeFolder& home, const QString& relativePath) {
    if (relativePath.trimmed().isEmpty())
        return QString();
    QByteArray bytes;
    if (!FileUtil::readWholeFile(home.resolve(relativePath), &bytes))
        return QString();
    // Read as the settings files are (byte-order mark, UTF-8 or Windows-1252), every line end
    // sent as CR LF.
    return TextFileCodec::crlfLineEnds(TextFileCodec::decode(bytes));
}
