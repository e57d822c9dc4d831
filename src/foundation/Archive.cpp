/*
 * Packs one file into a zip archive and reads such a one-file archive back, checking it on the
 * way, through libzip functions looked up at run time. Every operation first fetches the shared
 * function table; without it, packing returns false and reading reports the library's own message.
 * Packing builds a temporary archive and renames it at the end. Reading streams the single entry
 * in pieces to a callback and gives its verdict only after the last piece, so a receiver has to
 * discard what it got when the result is false. Unpacking to disk is that reader with a file as
 * the receiver.
 */
#include "foundation/Archive.h"

#include "foundation/SystemLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <zip.h>

namespace {
// libzip (and OpenSSL with it) is opened with the first archive (SystemLibrary).
struct Zip {
    // decltype takes only the type from zip.h and does not call or link the function, so each
    // pointer matches its libzip signature while the address is filled in at run time.
    decltype(&zip_open) open = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_source_file) sourceFile = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_file_add) fileAdd = nullptr;
    decltype(&zip_set_file_compression) setFileCompression = nullptr;
    decltype(&zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&zip_error_strerror) errorText = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_get_num_entries) getNumEntries = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_strerror) archiveError = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) readFile = nullptr;
    decltype(&zip_file_strerror) fileError = nullptr;
    decltype(&zip_fclose) closeFile = nullptr;
};

// Built on the first call and shared afterwards, so readEntry() can report the missing text of the
// same object that openZip() tried to resolve from.
SystemLibrary& zipLibrary() {
    static SystemLibrary library(QStringLiteral("zip"), 4, QStringLiteral("libzip4"));
    return library;
}

std::optional<Zip> openZip() {
    SystemLibrary& l = zipLibrary();
    Zip z;
    // The chain stops at the first name that does not resolve. A partly filled table is never
    // returned, so callers test only the table pointer and not the single functions.
    const bool all =
        l.resolve(z.open, "zip_open") && l.resolve(z.close, "zip_close") &&
        l.resolve(z.discard, "zip_discard") && l.resolve(z.sourceFile, "zip_source_file") &&
        l.resolve(z.sourceFree, "zip_source_free") && l.resolve(z.fileAdd, "zip_file_add") &&
        l.resolve(z.setFileCompression, "zip_set_file_compression") &&
        l.resolve(z.errorInitWithCode, "zip_error_init_with_code") &&
        l.resolve(z.errorText, "zip_error_strerror") && l.resolve(z.errorFini, "zip_error_fini") &&
        l.resolve(z.getNumEntries, "zip_get_num_entries") &&
        l.resolve(z.statInit, "zip_stat_init") && l.resolve(z.statIndex, "zip_stat_index") &&
        l.resolve(z.archiveError, "zip_strerror") && l.resolve(z.fopenIndex, "zip_fopen_index") &&
        l.resolve(z.readFile, "zip_fread") && l.resolve(z.fileError, "zip_file_strerror") &&
        l.resolve(z.closeFile, "zip_fclose");
    if (all)
        return z;
    qWarning("%s", qPrintable(l.missingText()));
    return std::nullopt;
}

// Null without libzip: no archive is written or read.
const Zip* zipApi() {
    return openedOnce<Zip, openZip>();
}
} // namespace

bool Archive::packFile(const QString& sourcePath, const QString& archivePath) {
    const QFileInfo source(sourcePath);
    const Zip* api = zipApi();
    if (!source.isFile() || archivePath.isEmpty() || !api)
        return false;
    // Written beside the target and renamed over it, so a failure never leaves half an archive
    // under the real name.
    const QString temporary = archivePath + QStringLiteral(".part");
    QFile::remove(temporary);
    const QByteArray tempName = QFile::encodeName(temporary);
    int error = 0;
    // ZIP_TRUNCATE ignores existing content.
    zip_t* archive = api->open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const QByteArray sourceName = QFile::encodeName(source.absoluteFilePath());
    // Start 0 and length 0 mean the whole file. libzip reads it only in close(), so the source has
    // to stay in place until then.
    zip_source_t* src = api->sourceFile(archive, sourceName.constData(), 0, 0);
    bool ok = src != nullptr;
    if (ok) {
        const QByteArray entryName = source.fileName().toUtf8();
        const zip_int64_t index =
            api->fileAdd(archive, entryName.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A successful fileAdd hands the source over to the archive; only after a failure does it
        // still belong to this function and need freeing.
        if (index < 0) {
            api->sourceFree(src);
            ok = false;
        } else {
            api->setFileCompression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
    }
    if (!ok) {
        api->discard(archive);
        QFile::remove(temporary);
        return false;
    }
    // The compressing and writing happen here, so a full disk or an unreadable source shows up
    // now. A failed close keeps the archive handle allocated, hence the discard.
    if (api->close(archive) != 0) {
        api->discard(archive);
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename does not replace an existing file, so the target name has to be free first.
    QFile::remove(archivePath);
    if (!QFile::rename(temporary, archivePath)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

namespace {
bool failWith(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}
} // namespace

bool Archive::readEntry(const QString& archivePath, const Sink& sink, QString* entryName,
                        QString* error) {
    // The first arg() fills %1 with the path and leaves %2 open; each failure below supplies its
    // reason with a second arg().
    const QString damaged = QStringLiteral("Das Archiv '%1' ist beschädigt oder keine "
                                           "Datensicherung der Kasse: %2")
                                .arg(archivePath);
    if (!QFileInfo(archivePath).isFile())
        return failWith(error, QStringLiteral("Das Archiv '%1' gibt es nicht.").arg(archivePath));
    const Zip* api = zipApi();
    if (!api)
        return failWith(error, zipLibrary().missingText());
    int code = 0;
    const QByteArray name = QFile::encodeName(archivePath);
    // ZIP_CHECKCONS compares the central directory with the local headers, so a truncated or
    // patched archive is refused before any byte is trusted.
    zip_t* archive = api->open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        // There is no archive handle to ask for a message, so the text is built from the code. It
        // belongs to ze and is copied into a QString before errorFini releases it.
        zip_error_t ze;
        api->errorInitWithCode(&ze, code);
        const QString why = QString::fromUtf8(api->errorText(&ze));
        api->errorFini(&ze);
        return failWith(error, damaged.arg(why));
    }
    // Every return after the successful open goes through here, so the handle is released exactly
    // once. The reason is ignored when ok is true.
    auto closeWith = [&](bool ok, const QString& why) {
        api->discard(archive); // read-only: nothing to write back
        return ok ? true : failWith(error, damaged.arg(why));
    };
    if (api->getNumEntries(archive, 0) != 1)
        return closeWith(false, QStringLiteral("es enthält nicht genau eine Datei"));
    zip_stat_t st;
    api->statInit(&st);
    if (api->statIndex(archive, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
        return closeWith(false, QString::fromUtf8(api->archiveError(archive)));
    const QString entry = QString::fromUtf8(st.name);
    // Only a plain file name passes, as packFile() stores it: "a.db" is accepted, "x/a.db" and
    // "../a.db" are not. Folder entries fail too, since their names end in a slash.
    if (entry.isEmpty() || entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('\\')) ||
        entry == QLatin1String(".") || entry == QLatin1String(".."))
        return closeWith(false, QStringLiteral("unerwarteter Dateiname '%1'").arg(entry));
    zip_file_t* file = api->fopenIndex(archive, 0, 0);
    if (!file)
        return closeWith(false, QString::fromUtf8(api->archiveError(archive)));
    // libzip checks the CRC-32 when the entry has been read to its end and then reports an
    // error instead of the last piece.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    bool ok = true;
    QString why;
    // Each round takes at most 1,048,576 bytes. An entry of 2,500,000 bytes could arrive as
    // 1,048,576, 1,048,576 and 402,848, followed by a 0 that ends the loop. With an empty sink the
    // entry is still read through, which checks the archive without storing anything.
    for (;;) {
        const zip_int64_t n = api->readFile(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            why = QString::fromUtf8(api->fileError(file));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        if (sink && !sink(buffer.constData(), qint64(n))) {
            why = QStringLiteral("die entpackten Daten wurden nicht angenommen");
            ok = false;
            break;
        }
    }
    api->closeFile(file);
    if (ok && total != st.size) {
        why = QStringLiteral("die Größe stimmt nicht");
        ok = false;
    }
    // The caller's name is set only on success and otherwise keeps its old value.
    if (ok && entryName)
        *entryName = entry;
    return closeWith(ok, why);
}

bool Archive::unpackTo(const QString& archivePath, const QString& targetPath, QString* error) {
    if (QFileInfo::exists(targetPath))
        return failWith(error, QStringLiteral("Die Datei '%1' gibt es schon.").arg(targetPath));
    QFile out(targetPath);
    // NewOnly makes the open itself fail if the file has appeared since the check above, so an
    // existing file is not overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failWith(error, QStringLiteral("Die Datei '%1' kann nicht angelegt werden: %2")
                                   .arg(targetPath, out.errorString()));
    const bool ok = readEntry(
        archivePath,
        [&out](const char* data, qint64 size) { return out.write(data, size) == size; }, nullptr,
        error);
    // QFile buffers writes, so an error may surface only when flushing.
    const bool flushed = ok && out.flush();
    out.close();
    if (!ok || !flushed) {
        QFile::remove(targetPath);
        // If readEntry() failed, it has already set the message; only a failed flush still needs
        // one.
        if (ok)
            return failWith(
                error,
                QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(targetPath));
        return false;
    }
    return true;
}
