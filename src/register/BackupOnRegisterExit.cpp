/*
 * Copies the database into the next archive of the rotation: by an engine snapshot where the
 * dialect supports one, by pg_dump otherwise. run() derives the slot from the stored counter, and
 * the counter moves on only after the archive was packed and verified, so a failed attempt leaves
 * its slot to the next run. Both ways need the main connection open; with it closed no copy is
 * made, but the dialog flag and the check sum are still handled.
 */
#include "register/BackupOnRegisterExit.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "receipts/DailyCopyClaim.h"

#include <QFile>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
}

namespace {
// The shared PostgreSQL database: pg_dump into the slot's archive, at most once a day over all
// registers (DailyCopyClaim). A failed dump is written to the protocol, gives the day's claim
// back and leaves "CountDBCopy" as it was.
bool dumpSharedDatabase(Session& session, int slot) {
    Database& db = *session.database;
    const QDateTime now = session.clock ? session.clock->now() : QDateTime::currentDateTime();
    DailyCopyClaim claim(db.main());
    // A refused claim ends the attempt without a protocol entry, and there is no claim to give
    // back.
    if (!claim.claim(now))
        return false;
    const ConnectionSettings connection = ConnectionSettings::read(*session.settings);
    PgDump::Target target;
    QString why;
    bool ok = PgDump::targetOf(connection.dataSource, connection.password, &target, &why);
    // The path is built even when targetOf() failed, but it is used only under ok below.
    const QString dump = session.home.resolve(QStringLiteral("data/%1.dump").arg(target.database));
    const QString archive =
        session.home.resolve(QStringLiteral("defaultbackup/db_source%1.zip").arg(slot));
    if (ok) {
        target.schema = db.odbcSchema();
        // Removed beforehand so that a dump left by an earlier run is not taken for the new one,
        // and again after packing because only the archive is kept.
        QFile::remove(dump);
        ok = PgDump::dump(target, dump, &why) &&
             DatabaseBackup::packVerified(dump, archive, DatabaseBackup::Content::PgDump, &why);
        QFile::remove(dump);
    }
    // If storing the counter fails, the attempt counts as failed although the archive exists, and
    // the claim is released below.
    if (ok)
        ok = session.settings->writeConfigValue(kGlobal, QStringLiteral("CountDBCopy"),
                                                QString::number(slot)) &&
             session.settings->commitConfig();
    if (!ok) {
        claim.release();
        if (session.protocol)
            session.protocol->write(
                QStringLiteral("Datenbankkopie db_source%1.zip fehlgeschlagen: ").arg(slot) + why);
    }
    return ok;
}
} // namespace

// 0, the default for a missing counter, gives 1; 29 gives 30; 30, a negative number or a number
// above 30 gives 1.
int BackupOnRegisterExit::nextSlot(int last) {
    return (last >= 0 && last < kSlots) ? last + 1 : 1;
}

BackupOnRegisterExit::Result BackupOnRegisterExit::run(Session& session) {
    return run(session, session.trainingMode);
}

BackupOnRegisterExit::Result BackupOnRegisterExit::run(Session& session, bool trainingSession) {
    Result result;
    // The untouched result says slot 0, nothing written and no dialog; the check sum is not stored
    // either.
    if (trainingSession)
        return result;
    SettingsStore& settings = *session.settings;
    Database& db = *session.database;
    result.slot = nextSlot(settings.readConfigInt(kGlobal, QStringLiteral("CountDBCopy"), 0));
    if (!db.dialect().canSnapshot() && db.isMainOpen()) {
        result.written = dumpSharedDatabase(session, result.slot);
    } else if (db.isMainOpen()) {
        const QString copy = session.home.resolve(QStringLiteral("data/old_db_source.mdb"));
        const QString archive =
            session.home.resolve(QStringLiteral("defaultbackup/db_source%1.zip").arg(result.slot));
        QFile::remove(copy);
        // The archive counts only once it was read back and its copy passed the integrity
        // check; one that fails is deleted and the slot stays unused.
        if (db.snapshotTo(copy) &&
            DatabaseBackup::packVerified(copy, archive, DatabaseBackup::Content::SqliteDatabase,
                                         nullptr)) {
            result.written = settings.writeConfigValue(kGlobal, QStringLiteral("CountDBCopy"),
                                                       QString::number(result.slot)) &&
                             settings.commitConfig();
        }
    }
    result.showBackupDialog =
        settings.readConfigValue(QStringLiteral("SERVICE"), QStringLiteral("DBsave")).trimmed() ==
        QLatin1String("1");
    // This does not depend on whether the copy succeeded, only on the dialog.
    if (!result.showBackupDialog) {
        db.storeChecksum();
    }
    return result;
}
