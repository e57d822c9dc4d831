/*
 * Runs the opening and closing steps of the office window on the shared session. open() works
 * through hints, reconnection, update and clock check, and may return early with the program to be
 * ended or the office locked; only after that does it fill in menus and figures. close() releases
 * the TSE and signs the operator off, unless m_switching is set.
 */
#include "office/OfficeShell.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/UpdateRunner.h"
#include "receipts/OperatorStore.h"
#include "receipts/RegisterFigures.h"
#include "receipts/TseComponent.h"
#include "signon/ClockCheck.h"
#include "signon/SignOn.h"

bool OfficeShell::isKnownChild(int code) {
    switch (code) {
    case Suppliers:
    case Hardware:
    case CashJournal:
    case ProgramSettings:
    case FunctionSettings:
    case SpecialCharacters:
    case Personnel:
    case TakingsOverview:
    case Information:
    case Deposits:
    case EmptiesReturns:
    case SupplierImport:
        return true;
    default:
        return false;
    }
}

QString OfficeShell::trainingText() {
    return QStringLiteral("Trainingsmodus!\r\nHier können Sie Ihne Kasse ausprobieren, Personal "
                          "schulen und Testrechnungen erstellen.");
}

OfficeShell::Opening OfficeShell::open(bool lockedByLogin) {
    Opening o;
    Session& s = m_session;
    s.tse = TseComponent::create();
    // Reset on each opening, because close() does nothing while it is set.
    m_switching = false;
    const bool haveDb = s.database && s.database->isMainOpen();
    if (haveDb)
        m_taxRates = TaxRateStore(s.database->main()).offeredRates();

    if (s.trainingMode && s.prompts)
        s.prompts->ask(PromptService::Prompt{trainingTitle(),
                                             trainingText(),
                                             PromptService::Icon::Information,
                                             {QStringLiteral("Ok")},
                                             1});

    // The main database is closed and opened again here and may fail to open, so the steps below
    // ask isMainOpen() anew instead of using haveDb.
    if (s.reconnect == 1 && s.database) {
        s.database->closeMain();
        s.database->openMain(s.trainingMode);
        // The update runs only on a database of this program's version; another version ends
        // the program (with the runner's message). A missing update file is no failure.
        if (s.database->isMainOpen() && s.protocol && s.prompts) {
            UpdateRunner runner(*s.database, *s.protocol, s.home);
            const QString version = s.database->schemaVersion();
            bool okMajor = false, okMinor = false;
            // Major 4 and minor 5 are required. The ok values are read last, since the two calls
            // before them in the chain fill them in.
            const bool ours = UpdateRunner::versionComponent(version, 1, &okMajor) == 4 &&
                              UpdateRunner::versionComponent(version, 2, &okMinor) == 5 &&
                              okMajor && okMinor;
            if (ours) {
                runner.runUpdateFile(QStringLiteral("update.ini"));
            } else if (!runner.checkVersionAndUpdate(*s.prompts)) {
                // Returns before the clock check, so neither a lock nor any menu is decided for a
                // program about to end.
                o.endProgram = true;
                return o;
            }
        }
    }

    const QDateTime now = s.clock ? s.clock->now() : QDateTime::currentDateTime();
    // Stays Ok without an open database, so a missing connection alone does not lock the office.
    ClockCheck::Verdict verdict = ClockCheck::Verdict::Ok;
    if (s.database && s.database->isMainOpen())
        verdict = ClockCheck::check(s.database->main(), now).verdict;
    if (verdict == ClockCheck::Verdict::Warn && s.prompts)
        ClockCheck::warn(*s.prompts);
    // Either reason is enough. The lock is noted in the session as well as in the result, and the
    // settings file, menus and figures below are left alone.
    if (lockedByLogin || verdict == ClockCheck::Verdict::Lock) {
        o.locked = true;
        s.officeLocked = true;
        return o;
    }

    if (s.settings)
        s.settings->ensureConfigFile();

    // Operator "1" is not looked up and keeps the menu values Opening starts with, as does
    // everyone when the database is closed. For others only a right of exactly 1 opens a menu.
    if (s.operatorId != QLatin1String("1") && s.database && s.database->isMainOpen()) {
        const OperatorStore operators(s.database->main());
        o.settingsMenu = operators.right(s.operatorId, OperatorRight::Settings) == 1;
        o.reportsMenu = operators.right(s.operatorId, OperatorRight::Reports) == 1;
    }
    if (s.settings)
        o.depositEntries =
            s.settings->readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("VisiblePfand")) ==
            QLatin1String("1");
    if (s.database && s.database->isMainOpen()) {
        s.zNumber = RegisterFigures::currentZNumber(s.database->main());
        m_lastCashBalance = RegisterFigures::lastClosingBalance(s.database->main());
    }
    return o;
}

// While m_switching is set, the TSE, the checksum and the sign-on all stay as they are.
void OfficeShell::close() {
    if (m_switching)
        return;
    Session& s = m_session;
    if (s.tse)
        s.tse->AtUnload();
    if (s.database)
        s.database->storeChecksum();
    // Signing off needs the open main database; without it this step is left out.
    if (s.database && s.database->isMainOpen())
        SignOn::signOff(s);
}
