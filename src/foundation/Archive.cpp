/*
 * Packs one file into a ZIP archive through libzip and reads such an archive back while checking
 * it. Reading has a single routine: unpackTo hands readEntry a sink that writes to a new file,
 * while an empty sink turns the same pass into a mere check. No state is kept between calls; each
 * opens and releases its own libzip handle. Reading failures fill the caller's message through
 * failWith, whereas packing reports only true or false.
 */
#include "foundation/Archive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

bool Archive::packFile(const QString& sourcePath, const QString& archivePath) {
    const QFileInfo source(sourcePath);
    if (!source.isFile() || archivePath.isEmpty())
        return false;
    // Written beside the target and renamed over it, so a failure never leaves half an archive
    // under the real name.
    const QString temporary = archivePath + QStringLiteral(".part");
    QFile::remove(temporary);
    const QByteArray tempName = QFile::encodeName(temporary);
    int error = 0;
    zip_t* zip = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    const QByteArray sourceName = QFile::encodeName(source.absoluteFilePath());
    // The source only names the file; libzip reads its bytes in zip_close, so the file must stay
    // in place until then. Start 0 and length 0 mean the whole file.
    zip_source_t* src = zip_source_file(zip, sourceName.constData(), 0, 0);
    bool ok = src != nullptr;
    if (ok) {
        const QByteArray entryName = source.fileName().toUtf8();
        const zip_int64_t index =
            zip_file_add(zip, entryName.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source only when it succeeds. After a failure it still
        // belongs to this code and must be freed here.
        if (index < 0) {
            zip_source_free(src);
            ok = false;
        } else {
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
    }
    if (!ok) {
        zip_discard(zip);
        QFile::remove(temporary);
        return false;
    }
    // Compression and writing happen here, so a full disk or an unreadable source shows up only
    // now. A failed zip_close leaves the handle alive, hence the discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename does not overwrite, so the old archive has to go first, but only once the new
    // one is closed without error.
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
    const QString damaged = QStringLiteral("Das Archiv '%1' ist beschädigt oder keine "
                                           "Datensicherung der Kasse: %2")
                                .arg(archivePath);
    if (!QFileInfo(archivePath).isFile())
        return failWith(error, QStringLiteral("Das Archiv '%1' gibt es nicht.").arg(archivePath));
    int code = 0;
    const QByteArray name = QFile::encodeName(archivePath);
    // ZIP_CHECKCONS compares the central directory with the local headers, so a truncated or
    // patched archive is refused before any byte is trusted.
    zip_t* zip = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return failWith(error, damaged.arg(why));
    }
    // The reason arrives as a finished QString, because the text behind zip_strerror belongs to
    // the handle discarded here.
    auto closeWith = [&](bool ok, const QString& why) {
        zip_discard(zip); // read-only: nothing to write back
        return ok ? true : failWith(error, damaged.arg(why));
    };
    if (zip_get_num_entries(zip, 0) != 1)
        return closeWith(false, QStringLiteral("es enthält nicht genau eine Datei"));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
        return closeWith(false, QString::fromUtf8(zip_strerror(zip)));
    const QString entry = QString::fromUtf8(st.name);
    // Only a bare name passes, as packFile stores it: "a/b.mdb" and ".." are refused.
    if (entry.isEmpty() || entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('\\')) ||
        entry == QLatin1String(".") || entry == QLatin1String(".."))
        return closeWith(false, QStringLiteral("unerwarteter Dateiname '%1'").arg(entry));
    zip_file_t* file = zip_fopen_index(zip, 0, 0);
    if (!file)
        return closeWith(false, QString::fromUtf8(zip_strerror(zip)));
    // libzip checks the CRC-32 when the entry has been read to its end and then reports an
    // error instead of the last piece.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_uint64_t total = 0;
    bool ok = true;
    QString why;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            why = QString::fromUtf8(zip_file_strerror(file));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        // The sink gets each piece before the CRC-32 is settled, so what it received counts only
        // once readEntry returns true.
        if (sink && !sink(buffer.constData(), qint64(n))) {
            why = QStringLiteral("die entpackten Daten wurden nicht angenommen");
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    if (ok && total != st.size) {
        why = QStringLiteral("die Größe stimmt nicht");
        ok = false;
    }
    if (ok && entryName)
        *entryName = entry;
    return closeWith(ok, why);
}

bool Archive::unpackTo(const QString& archivePath, const QString& targetPath, QString* error) {
    if (QFileInfo::exists(targetPath))
        return failWith(error, QStringLiteral("Die Datei '%1' gibt es schon.").arg(targetPath));
    QFile out(targetPath);
    // NewOnly makes the open itself fail if the file has appeared since the check above, so the
    // removal below deletes only a file created here.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failWith(error, QStringLiteral("Die Datei '%1' kann nicht angelegt werden: %2")
                                   .arg(targetPath, out.errorString()));
    const bool ok = readEntry(
        archivePath,
        [&out](const char* data, qint64 size) { return out.write(data, size) == size; }, nullptr,
        error);
    // QFile buffers writes, so a full disk may show only at the flush. A failed readEntry has
    // already set the error; only a failed flush needs its own message.
    const bool flushed = ok && out.flush();
    out.close();
    if (!ok || !flushed) {
        QFile::remove(targetPath);
        if (ok)
            return failWith(
                error,
                QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(targetPath));
        return false;
    }
    return true;
}
