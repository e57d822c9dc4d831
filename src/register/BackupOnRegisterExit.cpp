#include "register/BackupOnRegisterExit.h"

#include "foundation/Database.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"

#include <QFile>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
}

int BackupOnRegisterExit::nextSlot(int last) {
    return (last >= 0 && last < kSlots) ? last + 1 : 1;
}

BackupOnRegisterExit::Result BackupOnRegisterExit::run(Session& session) {
    return run(session, session.trainingMode);
}

BackupOnRegisterExit::Result BackupOnRegisterExit::run(Session& session, bool trainingSession) {
    Result result;
    if (trainingSession)
        return result;
    SettingsStore& settings = *session.settings;
    Database& db = *session.database;
    result.slot = nextSlot(settings.readConfigInt(kGlobal, QStringLiteral("CountDBCopy"), 0));
    if (db.dialect().canSnapshot() && db.isMainOpen()) {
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
    if (!result.showBackupDialog) {
        db.storeChecksum();
    }
    return result;
}
