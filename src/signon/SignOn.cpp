/*
 * Decides who works at the till and where the program goes next. load() resets the session, opens
 * the business database and either names a route at once or leaves the login to ask for a code;
 * signOn() then looks the code up, records the operator at this register and fills the Session.
 * signOff() takes that record back. The state is spread over the Session, the "LoginKasse" column,
 * the "LoginUserID" setting and the protocol, whose entries also serve to rebuild the count of
 * wrong codes after a restart.
 */
#include "signon/SignOn.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/FirstStartData.h"
#include "foundation/OperatorCode.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "signon/ClockCheck.h"
#include "signon/RegionalFormatCheck.h"
#include "signon/SignOnLockout.h"

#include <memory>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");

// Without a prompt service nothing is shown; the callers still report the failure through their
// result.
void connectionMessage(PromptService* prompts, const QString& error) {
    if (!prompts)
        return;
    prompts->inform(QStringLiteral("Keine Verbindung mit der Datenbank ..."),
                    QStringLiteral("Keine Verbindung mit der Datenbank.\nÜberprüfen Sie Ihre "
                                   "Datenbank-Quelle.\n") +
                        error,
                    PromptService::Icon::Error);
}
// A sign-on that failed on the database: with a connection monitor that found the database
// away, the monitor tells (one message, the same in every window).
void signOnFailed(const Session& s, const QString& error) {
    if (s.connection && s.database->isLost())
        return;
    connectionMessage(s.prompts, error);
}
} // namespace

SignOn::SignOn(Session& session, const QLocale& locale) : m_session(session), m_locale(locale) {}

// The session flags are reset first, so that nothing of an earlier sign-on survives a return to
// the login. The steps after openMain() may count on an open database, because a failure returns
// right there.
SignOn::Load SignOn::load(bool checkRegionalFormat) {
    Session& s = m_session;
    Load out;
    s.reconnect = 1;
    s.trainingMode = false;
    s.officeLocked = false;
    const int status = s.settings->readConfigInt(kGlobal, QStringLiteral("Operationstatus"));
    // The fallback is 1, so a missing key asks for a code. Only a 0 together with single-operator
    // mode skips the login.
    const int login = s.settings->readConfigInt(kGlobal, QStringLiteral("Operationlogin"), 1);
    s.singleOperator = status == 1;

    // The login always looks operators up in the business database.
    if (!s.database->openMain(false)) {
        out.outcome = LoadOutcome::DatabaseFailed;
        out.error = s.database->lastError();
        connectionMessage(s.prompts, out.error);
        return out;
    }
    // A notice does not stop the login: the database is open, and the text is only passed on.
    if (!s.database->notice().isEmpty() && s.prompts)
        s.prompts->inform(networkTitle(), s.database->notice(), PromptService::Icon::Warning);
    if (checkRegionalFormat && s.prompts)
        RegionalFormatCheck::warnIfNeeded(*s.prompts, s.clock->now(), m_locale);

    // Needs the main database, so it follows openMain(). It also comes before the single-operator
    // shortcut below, so a locked office applies in that mode too.
    const ClockCheck::Result clock = ClockCheck::check(s.database->main(), s.clock->now());
    if (clock.verdict == ClockCheck::Verdict::Lock) {
        s.officeLocked = true;
        out.outcome = LoadOutcome::Route;
        out.route = SignOnRoute::LockedOffice;
        return out;
    }
    if (clock.verdict == ClockCheck::Verdict::Warn && s.prompts)
        ClockCheck::warn(*s.prompts);

    if (s.singleOperator && login == 0) {
        // Single-operator mode without a code: operator 2 works at once.
        s.operatorId = QStringLiteral("2");
        out.outcome = LoadOutcome::Route;
        out.route = SignOnRoute::Register;
        return out;
    }
    // The first-start hint shows the shipped codes only until the first of them is changed.
    out.showTips = s.settings->readConfigInt(kGlobal, QStringLiteral("Status")) == 1 &&
                   !firstStartCodeChanged(s.database->main());
    return out;
}

SignOn::Result SignOn::signOn(const QString& code) {
    Session& s = m_session;
    Result out;
    // A blank code is no attempt. It returns before the lockout is asked and does not count as a
    // wrong code.
    if (code.trimmed().isEmpty())
        return out;
    // While the wait runs no code is looked at, so guessing gains nothing.
    if (const int wait = lockout().secondsLeft(); wait > 0) {
        out.outcome = Outcome::LockedOut;
        out.waitSeconds = wait;
        return out;
    }
    // The main database may have been closed since load(), so it is opened again when needed. A
    // database failure gives Failed and is not counted as a wrong code.
    if (!s.database->isMainOpen() && !s.database->openMain(false)) {
        signOnFailed(s, s.database->lastError());
        out.outcome = Outcome::Failed;
        return out;
    }
    const QString regId = s.registerId;
    // Read again and not taken from the session, so that a setting changed since load() applies to
    // this sign-on.
    const bool single = s.settings->readConfigInt(kGlobal, QStringLiteral("Operationstatus")) == 1;
    const QString loginUser = s.settings->readConfigValue(kGlobal, QStringLiteral("LoginUserID"));
    QString id;
    bool training = false;
    int status = 0;
    {
        // The query and the connection handle end with this block, so neither is still held when
        // openMain(true) is called further down.
        const QSqlDatabase db = s.database->main();
        QString sql = QStringLiteral("SELECT PersonalID, Status, LoginKasse, TrainingMode FROM "
                                     "TBL_PERSONAL WHERE Password = ? AND aktiv = 1");
        QVariantList args{OperatorCode::hashFor(db, code)};
        // Single-operator mode accepts only the code of operator 2, the same one that load() signs
        // on when no code is asked.
        if (single) {
            sql += QStringLiteral(" AND PersonalID = ? AND (LoginKasse = ? OR LoginKasse = ?)");
            args << 2 << QStringLiteral("0") << regId;
        } else if (loginUser.trimmed().isEmpty()) {
            // "0" in "LoginKasse" means signed on nowhere. At register "1" with no "LoginUserID"
            // stored, rows with "0" or "1" match, while an operator recorded at register "2" is
            // not found.
            sql += QStringLiteral(" AND (LoginKasse = ? OR LoginKasse = ?)");
            args << QStringLiteral("0") << regId;
        }
        // Otherwise an operator is recorded as signed on at this register (after a crash, for
        // example): the code decides.
        bool ok = false;
        QSqlQuery q = Sql::exec(db, sql, args, &ok);
        if (!ok) {
            signOnFailed(s, Sql::errorText(q));
            out.outcome = Outcome::Failed;
            return out;
        }
        // No row can mean an unknown code, an operator who is not active or one recorded at
        // another register. All of these give the same answer and count as a failure.
        if (!q.next()) {
            out.outcome = Outcome::WrongCode;
            wrongCode(out);
            return out;
        }
        const QVariant idValue = q.value(QStringLiteral("PersonalID"));
        id = idValue.isNull() ? QString() : idValue.toString().trimmed();
        training = q.value(QStringLiteral("TrainingMode")).toInt() == 1;
        status = q.value(QStringLiteral("Status")).toInt();
    }
    if (id.isEmpty()) {
        out.outcome = Outcome::WrongCodeCleared;
        wrongCode(out);
        return out;
    }

    // Despite its name this call signs the operator on, because regId is passed instead of "0".
    // The session is filled only after it succeeded, so a failed save leaves the earlier session
    // values in place.
    if (!signOffOperator(s, id, regId)) {
        signOnFailed(s, QStringLiteral("Die Anmeldung konnte nicht gespeichert "
                                       "werden."));
        out.outcome = Outcome::Failed;
        return out;
    }
    s.singleOperator = single;
    s.operatorId = id;
    s.trainingMode = training;
    s.reconnect = training ? 1 : 0;
    // restoreLockout() looks for the beginning of this text to find the end of a series of wrong
    // codes, so both have to be changed together.
    if (s.protocol)
        s.protocol->write(QStringLiteral("anmelden User: ") + id);

    // The change to the training database comes after the sign-on was recorded, so "LoginKasse" is
    // set in the business database, where the next login looks.
    if (training && !s.database->openMain(true)) {
        // Without the training database the operator must not work on the real one.
        const QString error = s.database->lastError();
        // The undo starts with the business database, so that the sign-off below reaches the row
        // the sign-on has changed. The session is reset after that.
        s.database->openMain(false);
        signOffOperator(s, id, QStringLiteral("0"));
        s.operatorId.clear();
        s.trainingMode = false;
        s.reconnect = 1;
        if (s.prompts)
            s.prompts->inform(QStringLiteral("Trainingsmodus..."),
                              QStringLiteral("Die Trainings-Datenbank kann nicht geöffnet "
                                             "werden.\n") +
                                  error,
                              PromptService::Icon::Error);
        out.outcome = Outcome::Failed;
        return out;
    }

    // Reached only by a complete sign-on, so a failed training start does not clear the count.
    lockout().recordSuccess();
    out.outcome = Outcome::SignedOn;
    out.operatorId = id;
    // Status 1 leads to the office, except in single-operator mode, where the register is the
    // route for every status.
    out.route = status == 1 && !single ? SignOnRoute::Office : SignOnRoute::Register;
    return out;
}

// The lockout belongs to the session and not to this object, so another SignOn on the same session
// goes on with the same count. It is made on first use, and the protocol is read just that once.
SignOnLockout& SignOn::lockout() {
    if (!m_session.lockout) {
        m_session.lockout = std::make_shared<SignOnLockout>(*m_session.clock);
        restoreLockout(*m_session.lockout);
    }
    return *m_session.lockout;
}

void SignOn::restoreLockout(SignOnLockout& lock) {
    // Quitting the login and starting the program again must not start a new series: the
    // protocol tells how many wrong codes at this register came since the last sign-on.
    if (!m_session.database)
        return;
    // For register 1 the entry begins "Falsches Passwort an Kasse 1 (", and the part before the
    // bracket is kept. Its trailing blank matters: without it the entries of register 10 would
    // match as well.
    const QString wrong = wrongCodeEntry(m_session.registerId, 0).section(QLatin1Char('('), 0, 0);
    // The newest entries come first, and no more than 200 are looked at, so the start stays quick
    // with a long protocol.
    QSqlQuery q = Sql::exec(m_session.database->protocol(),
                            QStringLiteral("SELECT Datum, Aktion FROM TBL_AUSWERTUNG ORDER BY ID "
                                           "DESC LIMIT 200"));
    int failures = 0;
    QDateTime last;
    while (q.next()) {
        const QString action = q.value(1).toString();
        // With the entries wrong, wrong, program end, wrong, sign-on, read from the newest, the
        // loop stops at the sign-on with failures at 3.
        if (action.startsWith(QLatin1String("anmelden User: ")))
            break;
        if (!action.startsWith(wrong))
            continue; // other entries (program start and end) do not end the series
        // The first match is the newest wrong code, so its time is the one kept. Later matches
        // only raise the count.
        if (failures++ == 0)
            last = DateFormats::parseDisplay(q.value(0).toString());
    }
    lock.restore(failures, last);
}

// restoreLockout() recognises these entries by the text before the bracket, so the changing number
// has to stay behind it.
QString SignOn::wrongCodeEntry(const QString& registerId, int failuresInARow) {
    return QStringLiteral("Falsches Passwort an Kasse %1 (%2. Fehlversuch in Folge)")
        .arg(registerId)
        .arg(failuresInARow);
}

void SignOn::wrongCode(Result& out) {
    SignOnLockout& lock = lockout();
    // Counted before the wait and the number are read, so both include this attempt: the third
    // wrong code in a row is recorded as "3. Fehlversuch in Folge".
    lock.recordFailure();
    out.waitSeconds = lock.secondsLeft();
    if (m_session.protocol)
        m_session.protocol->write(wrongCodeEntry(m_session.registerId, lock.failuresInARow()));
}

void SignOn::quit() {
    m_session.database->storeChecksum();
}

// Works in both directions: "0" signs the operator off, and any other register id records the
// operator there. The main connection must be the business database at this point. An id that is
// not a number returns false before anything is written.
bool SignOn::signOffOperator(Session& session, const QString& operatorId,
                             const QString& registerId) {
    bool numeric = false;
    const qint64 id = operatorId.trimmed().toLongLong(&numeric);
    if (!numeric)
        return false;
    bool ok = false;
    Sql::exec(session.database->main(),
              QStringLiteral("UPDATE TBL_PERSONAL SET LoginKasse = ? WHERE PersonalID = ?"),
              {registerId, id}, &ok);
    if (!ok)
        return false;
    // Built from the parsed number, so an id given as " 007" is stored and recorded as "7".
    const QString op = QString::number(id);
    if (registerId == QLatin1String("0")) {
        // With this key empty, the next signOn() filters by "LoginKasse" again.
        session.settings->writeConfigValue(kGlobal, QStringLiteral("LoginUserID"), QString());
        if (session.protocol)
            session.protocol->write(QStringLiteral("Bediener abmelden ") + op);
    } else {
        session.settings->writeConfigValue(kGlobal, QStringLiteral("LoginUserID"), op);
    }
    session.settings->commitConfig();
    return true;
}

// After training the main connection is moved back to the business database first, because the
// sign-off has to clear "LoginKasse" there.
bool SignOn::signOff(Session& session) {
    if (session.trainingMode) {
        session.database->openMain(false);
        session.trainingMode = false;
        session.reconnect = 1;
    }
    return signOffOperator(session, session.operatorId, QStringLiteral("0"));
}

// Each shipped code is hashed for its operator and compared with the stored one. An operator that
// was removed is left out just like one with a new code, and the order of the list is the order in
// which tipsText() shows them.
QList<SignOn::FirstStartCode> SignOn::unchangedFirstStartCodes(const QSqlDatabase& db) {
    const QList<FirstStartCode> shipped = {
        {QStringLiteral("Training"), QStringLiteral("3"), FirstStartData::kTrainingCode},
        {QStringLiteral("Administrator"), QStringLiteral("1"), FirstStartData::kAdminCode},
        {QStringLiteral("Kasse"), QStringLiteral("2"), FirstStartData::kCashierCode}};
    QList<FirstStartCode> unchanged;
    for (const FirstStartCode& c : shipped) {
        const QVariant id = Sql::scalar(
            db,
            QStringLiteral("SELECT PersonalID FROM TBL_PERSONAL WHERE PersonalID = ? "
                           "AND Password = ?"),
            {c.operatorId.toLongLong(), FirstStartData::shippedCodeHash(db, c.operatorId, c.code)});
        if (id.isValid() && !id.isNull())
            unchanged << c;
    }
    return unchanged;
}

bool SignOn::firstStartCodeChanged(const QSqlDatabase& db) {
    // The 3 is the length of the shipped list above and has to follow it when an operator is added
    // or removed there.
    return unchangedFirstStartCodes(db).size() < 3;
}

QString SignOn::tipsText(const QList<FirstStartCode>& codes) {
    // With no shipped code left, the text is a plain greeting that names no code.
    if (codes.isEmpty())
        return QStringLiteral("Willkommen an der Leergut-Kasse!\n\n"
                              "Melden Sie sich mit Ihrem Bediener-Code an.");
    QString text = QStringLiteral("Willkommen an der Leergut-Kasse!\n\n"
                                  "Diese Bediener melden sich noch mit dem Code der "
                                  "Erstinstallation an:\n\n");
    for (const FirstStartCode& c : codes)
        text += c.role + QStringLiteral(":\tCode ") + c.code + QLatin1Char('\n');
    text += QStringLiteral("\nDiese Codes sind allgemein bekannt. Bitte lassen Sie sie vom "
                           "Administrator ändern.");
    return text;
}
