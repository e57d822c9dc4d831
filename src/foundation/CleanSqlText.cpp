/*
 * Converts a variant to text without apostrophes or CR LF pairs; a lone CR or LF stays.
 */
#include "foundation/CleanSqlText.h"

QString CleanSqlText(const QVariant& value) {
    if (value.isNull() || !value.canConvert<QString>())
        return {};
    QString text = value.toString();
    text.remove(QLatin1Char('\''));
    text.remove(QStringLiteral("\r\n"));
    return text;
}
