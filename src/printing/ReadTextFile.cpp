#include "ReadTextFile.h"

#include "Cp1252.h"
#include "FileUtil.h"
#include "HomeFolder.h"

QString ReadTextFile(const HomeFolder& home, const QString& relativePath) {
    if (relativePath.trimmed().isEmpty())
        return QString();
    QByteArray bytes;
    if (!FileUtil::readWholeFile(home.resolve(relativePath), &bytes))
        return QString();
    return Cp1252::decode(bytes);
}
