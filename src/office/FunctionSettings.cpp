/*
 * Reads and writes three on/off switches in the GLOBAL section of the settings. A caller loads
 * them, passes a copy through singleOperatorChanged() when the mode is switched, and stores the
 * result with save().
 */
#include "office/FunctionSettings.h"

#include "foundation/Session.h"
#include "foundation/SettingsStore.h"

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

FunctionSettings::Switches FunctionSettings::load() const {
    SettingsStore& s = *m_session.settings;
    Switches sw;
    sw.singleOperator = s.readConfigFlag(kGlobal, QStringLiteral("Operationstatus"));
    sw.passwordLogin = s.readConfigFlag(kGlobal, QStringLiteral("Operationlogin"));
    sw.operatorName = s.readConfigFlag(kGlobal, QStringLiteral("BedienerName"));
    return sw;
}

// Works on a copy and stores nothing; the password switch comes on in both directions.
FunctionSettings::Switches FunctionSettings::singleOperatorChanged(Switches switches,
                                                                   bool singleOperator) {
    switches.singleOperator = singleOperator;
    switches.passwordLogin = true;
    return switches;
}

bool FunctionSettings::save(const Switches& sw) {
    SettingsStore& s = *m_session.settings;
    bool ok =
        s.writeConfigValue(kGlobal, QStringLiteral("Operationstatus"), flag(sw.singleOperator));
    // The write stands before "&& ok", so one failed key does not keep the others from being
    // tried.
    ok =
        s.writeConfigValue(kGlobal, QStringLiteral("Operationlogin"), flag(sw.passwordLogin)) && ok;
    ok = s.writeConfigValue(kGlobal, QStringLiteral("BedienerName"), flag(sw.operatorName)) && ok;
    return s.commitConfig() && ok;
}
