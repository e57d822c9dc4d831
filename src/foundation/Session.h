#pragma once
#include "foundation/HomeFolder.h"
#include "foundation/PromptService.h"

#include <QString>

#include <memory>

class SettingsStore;
class Database;
class Clock;
class ProtocolLog;
class TseComponent;
class SignOnLockout;
class ScreenKeyboard;
class ConnectionMonitor;

// The state of one running till, made at program start and handed down to every window and
// logic class instead of globals.
struct Session {
    // Services (owned by the program's start-up code, or by the test fixture).
    HomeFolder home;
    SettingsStore* settings = nullptr;
    Database* database = nullptr;
    ProtocolLog* protocol = nullptr;
    const Clock* clock = nullptr;
    PromptService* prompts = nullptr;
    ScreenKeyboard* keyboard = nullptr; // the on-screen keyboard; none in most tests
    // Rides out outages of the database: user actions run through it (none in most tests).
    ConnectionMonitor* connection = nullptr;
    // The signing-device component made at start and again when the office opens.
    std::shared_ptr<TseComponent> tse;
    // Wrong codes in a row at this register (made by the first sign-on attempt).
    std::shared_ptr<SignOnLockout> lockout;

    // Process-wide state.
    QString registerId = QStringLiteral("1"); // "KassenID"
    QString operatorId;                       // PersonalID of the signed-on operator
    bool trainingMode = false;
    int reconnect = 1;            // 1 = reopen the main connection on window open
    qint64 receiptInProgress = 0; // OID of TBL_ORDERS; 0 = none yet
    bool secondScreen = false;    // customer window on a second monitor
    int zNumber = 1;              // number of daily closings + 1
    bool singleOperator = false;  // "Operationstatus" = 1
    bool officeLocked = false;    // clock behind stored receipts: no sales
    // The current page printer: the system's default ("") until the cash journal's print
    // dialog chooses another one, which then stays for the rest of the run.
    PromptService::PageSetup pagePrinter;
};
