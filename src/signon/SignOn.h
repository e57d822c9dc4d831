#pragma once
#include "signon/SignOnRoute.h"

#include <QList>
#include <QSqlDatabase>

#include <QLocale>
#include <QString>

class SignOnLockout;
struct Session;

// What the login window does: its start checks (main connection, regional format, clock
// against the newest receipt, single-operator mode without a code), signing an operator on by
// code, and the sign-off shared with the register and the back office.
//
// Codes are never compared in the clear: the typed code is hashed the way TBL_PERSONAL stores
// it and the hash is bound into the query. An inactive operator never signs on.
//
// Wrong codes in a row are counted (SignOnLockout): after five each attempt waits, and every
// wrong code is written to the protocol.
class SignOn {
public:
    enum class LoadOutcome {
        ShowLogin,     // ask for a code
        Route,         // go on at once (single-operator mode without code, or locked office)
        DatabaseFailed // no main connection: the message was shown, database settings next
    };
    struct Load {
        LoadOutcome outcome = LoadOutcome::ShowLogin;
        SignOnRoute route = SignOnRoute::Register;
        bool showTips = false; // "Status" = 1: show the tips window with the first codes
        QString error;
    };

    enum class Outcome {
        Nothing,          // blank code
        WrongCode,        // "Falsches Passwort", the code stays
        WrongCodeCleared, // "Falsches Passwort", the code box is emptied
        Failed,           // database failure: no sign-on, the message was shown
        LockedOut,        // too many wrong codes: not checked, waitSeconds to go
        SignedOn
    };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        SignOnRoute route = SignOnRoute::Register;
        QString operatorId;
        int waitSeconds = 0; // after a wrong code or when locked out: the wait before the next
    };

    explicit SignOn(Session& session, const QLocale& locale = QLocale::system());

    // Loading the login window. checkRegionalFormat is false right after the program start,
    // which has just checked it.
    Load load(bool checkRegionalFormat = true);
    Result signOn(const QString& code);
    // "abbrechen": stores the database checksum key and commits the settings.
    void quit();

    // The shared operation: records operatorId as signed on at registerId ("0" signs off) in
    // TBL_PERSONAL.LoginKasse and in "LoginUserID", writes "Bediener abmelden " + operator on
    // sign-off, commits the settings. Runs on the current main connection; false when the
    // database refused the change (then the settings are left alone).
    static bool signOffOperator(Session& session, const QString& operatorId,
                                const QString& registerId);
    // The register's and the office's sign-off of the current operator. A training operator
    // is signed off in the business database (the main connection goes back to it).
    static bool signOff(Session& session);

    // A shipped operator whose sign-on code is still the one it was shipped with.
    struct FirstStartCode {
        QString role; // "Training", "Administrator", "Kasse"
        QString operatorId;
        QString code;
    };
    // The shipped operators (1, 2, 3) that still sign on with their first-start code.
    static QList<FirstStartCode> unchangedFirstStartCodes(const QSqlDatabase& db);
    // True when a shipped operator's code has been changed (or the operator removed).
    static bool firstStartCodeChanged(const QSqlDatabase& db);
    // The tips window's text: the codes that are still unchanged, none of the others.
    static QString tipsText(const QList<FirstStartCode>& codes);
    static QString wrongCodeText() { return QStringLiteral("Falsches Passwort"); }
    static QString networkTitle() { return QStringLiteral("Datenbank im Netzwerk ..."); }
    // The protocol entry of a wrong code (never the code itself).
    static QString wrongCodeEntry(const QString& registerId, int failuresInARow);

    // The wrong-code series of this register, kept in the session across login windows.
    SignOnLockout& lockout();

private:
    void wrongCode(Result& out);
    void restoreLockout(SignOnLockout& lock);

    Session& m_session;
    QLocale m_locale;
};
