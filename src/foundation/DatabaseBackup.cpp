/*
 * Makes a dated ZIP backup of the business database, checks such archives and unpacks one into a
 * new database file. run() has a consistent copy written into a hidden work folder; packVerified()
 * then packs that copy and accepts the archive only if the copy passes its content check and the
 * archive gives back the same bytes. verify() and restoreBeside() go the other way, from archive
 * to file to content check. A work folder vanishes with its contents when the function that asked
 * for it returns.
 */
#include "foundation/DatabaseBackup.h"

#include "foundation/Archive.h"
#include "foundation/Database.h"
#include "foundation/SqliteFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <memory>

namespace {
bool failWith(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool checkContent(const QString& path, DatabaseBackup::Content content, QString* error) {
    if (content == DatabaseBackup::Content::PgDump)
        return PgDump::checkDump(path, error);
    return SqliteFileCheck::checkFile(path, true, error);
}

// A private folder for a copy: hidden, beside the database, removed with everything in it.
std::unique_ptr<QTemporaryDir> workDir(const QString& folder, QString* error) {
    // Qt replaces XXXXXX with random characters, so simultaneous backups get separate folders. The
    // caller has to keep the pointer for as long as it needs the files.
    auto dir =
        std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".sicherung-XXXXXX")));
    if (!dir->isValid()) {
        failWith(error, QStringLiteral("Im Ordner '%1' kann keine Kopie angelegt werden: %2")
                            .arg(folder, dir->errorString()));
        return nullptr;
    }
    return dir;
}
} // namespace

QString DatabaseBackup::missingFolderText(const QString& folder) {
    return QStringLiteral("Der angegebene Backup-Speicherort '") + folder +
           QStringLiteral("' konnte nicht gefunden werden oder ist kein unterstützter "
                          "Backup-Speicherort, der bei der Sicherung empfangen wird!");
}

QString DatabaseBackup::datedArchiveName(const QString& folder, const QDate& date) {
    const QString stem = QStringLiteral("db_source_") + date.toString(QStringLiteral("dd.MM.yyyy"));
    const QDir dir(folder);
    const QString first = stem + QStringLiteral(".zip");
    if (!QFileInfo::exists(dir.filePath(first)))
        return first;
    // The first backup of a day has no suffix, the second gets _1, and so on up to _1000; beyond
    // that the empty name makes run() give up.
    for (int i = 1; i <= 1000; ++i) {
        const QString name = stem + QStringLiteral("_%1.zip").arg(i);
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
    return QString();
}

bool DatabaseBackup::verify(const QString& archive, Content content, const QString& workFolder,
                            QString* error) {
    QString entry;
    // The entry's name first (and the whole archive's consistency), before anything is
    // written.
    if (!Archive::readEntry(archive, {}, &entry, error))
        return false;
    const auto dir = workDir(workFolder, error);
    if (!dir)
        return false;
    const QString unpacked = dir->filePath(entry);
    if (!Archive::unpackTo(archive, unpacked, error))
        return false;
    return checkContent(unpacked, content, error);
}

bool DatabaseBackup::packVerified(const QString& source, const QString& archive, Content content,
                                  QString* error) {
    // The copy is checked while it is packed (a second core does the integrity check); the
    // archive read back must then give exactly the copy's bytes, so the unpacked copy is the
    // very database that passed the check, without unpacking it into a file once more.
    bool checked = false;
    QString checkError;
    std::unique_ptr<QThread> check(
        QThread::create([&] { checked = checkContent(source, content, &checkError); }));
    check->start();
    const bool packed = Archive::packFile(source, archive);
    // The thread writes checked and checkError by reference, so it must be finished before either
    // is read and before any return destroys them, including the one for a failed packing.
    check->wait();
    if (!packed)
        return failWith(
            error, QStringLiteral("Das Archiv '%1' kann nicht geschrieben werden.").arg(archive));
    bool ok = checked;
    if (!checked)
        failWith(error, checkError);
    QFile original(source);
    if (ok && !original.open(QIODevice::ReadOnly))
        ok = failWith(error,
                      QStringLiteral("Die Kopie '%1' kann nicht gelesen werden.").arg(source));
    QString entry;
    if (ok) {
        QByteArray expected;
        // Takes the unpacked pieces in turn, reads as many bytes from the copy and compares the
        // two. A short read or a differing byte gives false.
        const Archive::Sink same = [&](const char* data, qint64 size) {
            expected.resize(size);
            return original.read(expected.data(), size) == size &&
                   memcmp(expected.constData(), data, size_t(size)) == 0;
        };
        // Matching pieces alone would also accept an archive that ends early, so atEnd() demands
        // that the copy has been used up. With a copy of 100 bytes and an entry of 80, every piece
        // matches, but 20 bytes remain and ok becomes false.
        ok = Archive::readEntry(archive, same, &entry, error) && original.atEnd();
        if (ok && entry != QFileInfo(source).fileName())
            ok = failWith(
                error, QStringLiteral("Das Archiv '%1' enthält die falsche Datei.").arg(archive));
        else if (!ok && error && error->isEmpty())
            failWith(error, QStringLiteral("Das Archiv '%1' gibt die Datenbank nicht unverändert "
                                           "wieder.")
                                .arg(archive));
    }
    if (!ok) {
        // An archive that failed the comparison does not stay, where it could be mistaken for a
        // good backup.
        QFile::remove(archive);
        return false;
    }
    return true;
}

DatabaseBackup::Result DatabaseBackup::run(const Request& request) {
    Result r;
    if (request.backupFolder.trimmed().isEmpty() || !QFileInfo(request.backupFolder).isDir()) {
        r.outcome = Outcome::MissingFolder;
        r.error = missingFolderText(request.backupFolder);
        return r;
    }
    r.archiveName = datedArchiveName(request.backupFolder, request.date);
    if (r.archiveName.isEmpty()) {
        r.error = QStringLiteral("Im Backup-Verzeichnis '%1' gibt es schon 1000 Sicherungen "
                                 "von diesem Tag.")
                      .arg(request.backupFolder);
        return r;
    }
    r.archivePath = QDir(request.backupFolder).filePath(r.archiveName);
    const auto dir = workDir(request.workFolder, &r.error);
    if (!dir)
        return r;
    bool ok = false;
    if (request.odbc) {
        // The copy bears the name meant for the entry, because packVerified() compares the entry
        // in the archive with the copy's file name.
        r.entryName = QStringLiteral("%1.dump").arg(request.target.database);
        const QString copy = dir->filePath(r.entryName);
        ok = PgDump::dump(request.target, copy, &r.error) &&
             packVerified(copy, r.archivePath, Content::PgDump, &r.error);
    } else {
        // The engine's own copy through a connection of this backup (read-only): consistent
        // even while another register writes, and the write-ahead log included.
        r.entryName = QFileInfo(request.databasePath).fileName();
        const QString copy = dir->filePath(r.entryName);
        // compactFile() refuses an existing destination, which the freshly made work folder rules
        // out.
        ok = Database::compactFile(request.databasePath, copy, &r.error) &&
             packVerified(copy, r.archivePath, Content::SqliteDatabase, &r.error);
    }
    if (ok)
        r.outcome = Outcome::Done;
    return r;
}

bool DatabaseBackup::restoreBeside(const QString& archive, const QString& folder,
                                   QString* restoredPath, QString* error) {
    QString entry;
    if (!Archive::readEntry(archive, {}, &entry, error))
        return false;
    const QDir dir(folder);
    // Only the last extension is cut, so the dots of the date in a backup's name survive: a.b.zip
    // becomes a.b.posdb.
    const QString stem = QFileInfo(archive).completeBaseName();
    QString target = dir.filePath(stem + QStringLiteral(".posdb"));
    // An existing file is not overwritten: when the plain name is taken the loop goes on with _1,
    // _2 and so on, and gives up once _1000 exists too.
    for (int i = 1; QFileInfo::exists(target); ++i) {
        if (i > 1000)
            return failWith(
                error, QStringLiteral("Im Ordner '%1' ist kein freier Dateiname.").arg(folder));
        target = dir.filePath(stem + QStringLiteral("_%1.posdb").arg(i));
    }
    if (!Archive::unpackTo(archive, target, error))
        return false;
    // The content can be checked only once it is a file. A file that fails is removed again, and
    // *restoredPath is set only after the check has passed.
    if (!SqliteFileCheck::checkFile(target, true, error)) {
        QFile::remove(target);
        return false;
    }
    *restoredPath = target;
    return true;
}
