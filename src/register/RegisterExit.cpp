#include "RegisterExit.h"

#include "Database.h"
#include "ProtocolLog.h"
#include "Session.h"

BackupOnRegisterExit::Result RegisterExit::run(Session& session,
                                               const std::function<void()>& signOff) {
    // TSE stand-in: AtUnload is called here once the component wrapper of the receipts library
    // exists (TseComponent::atUnload()).
    session.protocol->write(QStringLiteral("Programm beenden"));
    if (signOff)
        signOff();
    const BackupOnRegisterExit::Result backup = BackupOnRegisterExit::run(session);
    session.database->closeMain();
    return backup;
}
