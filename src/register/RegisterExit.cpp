#include "register/RegisterExit.h"

#include "foundation/Database.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "receipts/OperatorStore.h"
#include "receipts/TseComponent.h"

BackupOnRegisterExit::Result RegisterExit::run(Session& session,
                                               const std::function<void()>& signOff) {
    // The signing-device component is told to unload before anything else of the exit.
    if (session.tse)
        session.tse->AtUnload();
    session.protocol->write(QStringLiteral("Programm beenden"));
    // Signing off leaves training mode (it reopens the business database), so whether this
    // was a training session is taken first: a training session makes no copy.
    const bool training = session.trainingMode;
    // Whether the backup dialog may offer the database settings is the signed-on operator's
    // right, read while the operator is still signed on and the connection open.
    const bool settingsAllowed =
        session.operatorId == QLatin1String("1") ||
        (session.database->isMainOpen() &&
         OperatorStore(session.database->main()).right(session.operatorId, 5) == 1);
    if (signOff)
        signOff();
    BackupOnRegisterExit::Result backup = BackupOnRegisterExit::run(session, training);
    backup.settingsAllowed = settingsAllowed;
    // The spare protocol copy follows the protocol up to this close, so a lost protocol
    // database comes back with its entries instead of empty.
    session.database->refreshProtocolSpare();
    session.database->closeMain();
    return backup;
}
