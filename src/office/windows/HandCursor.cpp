/*
 * Reads the picture on each call; its hot spot is the top left pixel.
 */
#include "office/windows/HandCursor.h"

#include "foundation/Session.h"

#include <QPixmap>

QCursor HandCursor(const Session& session) {
    const QPixmap icon(session.home.resolve(QStringLiteral("\\images\\Hand.ico")));
    return icon.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(icon, 0, 0);
}
