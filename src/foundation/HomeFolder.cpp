/*
 * Settles the root folder from the command line or the environment and then maps stored paths onto
 * it. The root is kept as a cleaned absolute path, which the prefix comparison in resolve() relies
 * on.
 */
#include "foundation/HomeFolder.h"

#include <QDir>
#include <QProcessEnvironment>

HomeFolder::HomeFolder(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

HomeFolder HomeFolder::fromArguments(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // A "--home" with nothing after it is passed over, and the search goes on to the
        // environment.
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return HomeFolder(arguments.at(i + 1));
        if (a.startsWith(QLatin1String("--home=")))
            return HomeFolder(a.mid(7));
    }
    const auto env = QProcessEnvironment::systemEnvironment();
    if (!env.value(QStringLiteral("LEERGUT_HOME")).isEmpty())
        return HomeFolder(env.value(QStringLiteral("LEERGUT_HOME")));
    QString data = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return HomeFolder(data + QStringLiteral("/leergut"));
}

QString HomeFolder::resolve(const QString& relative) const {
    QString p = relative;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(p) && !p.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(p);
    // A leading slash in the stored form means "below the program folder" ("\data\x"),
    // unless the path already points into the root.
    if (p.startsWith(m_root + QLatin1Char('/')) || p == m_root)
        return QDir::cleanPath(p);
    // With the root /srv/k, "\data\x" has become "/data/x" by now, loses its slash and ends as
    // "/srv/k/data/x".
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QDir::cleanPath(m_root + QLatin1Char('/') + p);
}

bool HomeFolder::ensureFolders() const {
    QDir d;
    bool ok = d.mkpath(m_root);
    // mkpath() stands before "&& ok", so the remaining folders are still tried after one has
    // failed.
    for (const char* sub : {"data", "defaultbackup", "backupdata"})
        ok = d.mkpath(m_root + QLatin1Char('/') + QLatin1String(sub)) && ok;
    return ok;
}
