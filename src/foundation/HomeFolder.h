#pragma once
#include <QString>
#include <QStringList>

// The program folder of a shop: settings, databases, backups and language files live below it.
// Stored relative paths keep their Windows form ("data\bon_header.ini"); the backslashes become
// slashes only here, when a path is resolved.
class HomeFolder {
public:
    HomeFolder() = default;
    explicit HomeFolder(const QString& root);

    // --home DIR, else $LEERGUT_HOME, else $XDG_DATA_HOME/leergut (~/.local/share/leergut).
    static HomeFolder fromArguments(const QStringList& arguments);

    QString root() const { return m_root; }
    // "data\config.ini", "\data\x" and "data/x" all resolve below the root; an absolute path
    // (after the backslash conversion) is returned as it is.
    QString resolve(const QString& relative) const;
    // Creates the root and data/, defaultbackup/, backupdata/; false when that fails.
    bool ensureFolders() const;

private:
    QString m_root;
};
