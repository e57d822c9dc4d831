/*
 * Decides what the signed-on operator may change about an operator and carries the change out.
 * permissions() holds the rules, and save() and remove() ask it again with a freshly read row, so
 * the rules apply whatever the window offered. The data is reached through short-lived
 * OperatorStore objects on the main connection. A typed code passes codeUsable() and goes to the
 * store only as a hash. Completed changes are recorded in the protocol if the session has one.
 */
#include "office/StaffAdministration.h"

#include "foundation/Database.h"
#include "foundation/FirstStartData.h"
#include "foundation/OperatorCode.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"

namespace {
// Text, because the session keeps the operator id as a string; the ids of Operator rows are
// numbers and are compared with 1 directly.
const QString kAdmin = QStringLiteral("1");

// entry("Bediener", 7) gives "Personalverwaltung - Bediener 7"; callers append what was done.
QString entry(const QString& what, qint64 id) {
    return QStringLiteral("Personalverwaltung - %1 %2").arg(what).arg(id);
}
} // namespace

// Read from the settings at each call; any value but "1" means the mode is off.
bool StaffAdministration::singleOperator() const {
    return m_session.settings->readConfigValue(
               QStringLiteral("GLOBAL"), QStringLiteral("Operationstatus")) == QLatin1String("1");
}

bool StaffAdministration::mayEditRights() const {
    return m_session.operatorId == kAdmin;
}

// This list drives more than the captions: formOf() shows only these rights,
// holdsRightBeyondEditor() compares only these, and save() grants exactly these to operator 1. A
// right left out here is ignored in all three places.
const QList<StaffAdministration::RightCaption>& StaffAdministration::rightCaptions() {
    static const QList<RightCaption> captions = {
        {OperatorRight::Reports, QStringLiteral("Berichte im Office (Kassensturz, Kassenjournal, "
                                                "Leergutabgabe)")},
        {OperatorRight::Settings, QStringLiteral("Einstellungen im Office ändern")},
        {OperatorRight::OfficeButton, QStringLiteral("Office von der Kasse aus öffnen")},
        {OperatorRight::QuantityKeys, QStringLiteral("Menge an der Kasse mit + und - ändern")},
        {OperatorRight::AllReceipts, QStringLiteral("Bons aller Bediener ansehen")},
    };
    return captions;
}

QList<Operator> StaffAdministration::operators(bool* ok) const {
    return OperatorStore(m_session.database->main()).activeOperators(ok);
}

std::optional<Operator> StaffAdministration::find(qint64 id) const {
    return OperatorStore(m_session.database->main()).find(QString::number(id));
}

StaffAdministration::Form StaffAdministration::formOf(const Operator& op) const {
    Form f;
    f.id = op.id;
    f.name = op.userName;
    f.login = op.login;
    f.office = op.status == 1;
    // Right number n is stored at index n - 1. A list too short to reach that index reads as not
    // granted.
    const QList<int> rights = OperatorStore(m_session.database->main()).rights(op.id);
    for (const RightCaption& r : rightCaptions())
        f.rights.insert(r.number, r.number <= rights.size() && rights.at(r.number - 1) == 1);
    return f;
}

StaffAdministration::Permissions
StaffAdministration::permissions(const std::optional<Operator>& op) const {
    // All flags start as false, so each return grants only what was set before it. A new operator
    // therefore never gets remove.
    Permissions p;
    if (!op) { // a new operator
        p.save = p.details = p.code = true;
        p.rights = mayEditRights();
        return p;
    }
    // Whoever could change the administrator's code could sign on as the administrator.
    if (op->id == 1 && m_session.operatorId != kAdmin && !singleOperator())
        return p;
    p.save = true;
    // A new code for an operator holding a right the editor lacks would let the editor sign
    // on with that right: only operator 1 (or single-operator mode) sets such a code.
    p.code = !holdsRightBeyondEditor(*op);
    p.details = !op->training;
    // Operator 1 cannot edit its own rights either, since save() grants them all anyway.
    p.rights = mayEditRights() && op->id != 1;
    // Operator 1 is not excluded here because remove() turns it away earlier with a message of its
    // own.
    p.remove = op->id != 2 && !op->training;
    return p;
}

bool StaffAdministration::holdsRightBeyondEditor(const Operator& op) const {
    if (m_session.operatorId == kAdmin || singleOperator() ||
        QString::number(op.id) == m_session.operatorId)
        return false;
    const OperatorStore store(m_session.database->main());
    const QList<int> theirs = store.rights(op.id);
    bool numeric = false;
    const qint64 editor = m_session.operatorId.toLongLong(&numeric);
    // An operator id that is not a number yields no rights, so any listed right of the other
    // operator counts as one the editor lacks.
    const QList<int> mine = numeric ? store.rights(editor) : QList<int>();
    const auto holds = [](const QList<int>& rights, int number) {
        return number <= rights.size() && rights.at(number - 1) == 1;
    };
    // With theirs 1, 0, 1 and mine 1, 0, a right numbered 3 is held by them and lies past the end
    // of mine, so the result is true.
    for (const RightCaption& r : rightCaptions())
        if (holds(theirs, r.number) && !holds(mine, r.number))
            return true;
    return false;
}

QStringList StaffAdministration::firstStartCodes() {
    return {FirstStartData::kAdminCode, FirstStartData::kCashierCode,
            FirstStartData::kTrainingCode};
}

// The codes must be hashed with this database's own salt to match the stored hashes. The salt is
// read once and used for all of them.
QList<qint64> StaffAdministration::operatorsWithFirstStartCode() const {
    const QSqlDatabase db = m_session.database->main();
    const QByteArray salt = OperatorCode::salt(db);
    QStringList hashes;
    for (const QString& code : firstStartCodes())
        hashes << OperatorCode::hash(code, salt);
    return OperatorStore(db).activeWithCodeHash(hashes);
}

// Depends on the login, so save() computes it anew whenever it writes one and the two stay in
// step.
QString StaffAdministration::checkValue(const QString& login) const {
    return SettingsCipher::encipher(login, m_session.settings->protocolKey());
}

void StaffAdministration::tell(const QString& text, bool error) {
    if (m_session.prompts)
        m_session.prompts->inform(
            title(), text, error ? PromptService::Icon::Error : PromptService::Icon::Information);
}

// The caller passes its own operator id as exceptId, so that operator's present code does not
// count as taken; a new operator passes 0. The code field is marked only when the code itself is
// at fault, not when the lookup failed.
bool StaffAdministration::codeUsable(const QString& code, qint64 exceptId, Outcome& out) {
    if (firstStartCodes().contains(code.trimmed())) {
        out.marked = Field::Code;
        tell(firstStartCodeText());
        return false;
    }
    // Tells a failed lookup apart from a free code. Without it a database error would read as "not
    // taken" and could let a duplicate through.
    bool ok = false;
    const bool taken =
        OperatorStore(m_session.database->main())
            .codeHashInUse(OperatorCode::hashFor(m_session.database->main(), code), exceptId, &ok);
    if (!ok) {
        tell(QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."), true);
        return false;
    }
    if (taken) {
        out.marked = Field::Code;
        tell(codeTakenText());
        return false;
    }
    return true;
}

// The outcome starts as not saved, so every early return is a refusal. All checks come before the
// transaction, and nothing is written until they have passed.
StaffAdministration::Outcome StaffAdministration::save(const Form& form) {
    Outcome out;
    const QSqlDatabase db = m_session.database->main();
    const OperatorStore store(db);
    std::optional<Operator> existing;
    // The form may be older than the database, so the row is read again and may be gone by now.
    if (form.id != 0) {
        existing = store.find(QString::number(form.id));
        if (!existing) {
            tell(QStringLiteral("Diesen Bediener gibt es nicht mehr."), true);
            return out;
        }
    }
    const Permissions may = permissions(existing);
    if (!may.save) {
        tell(QStringLiteral("Diesen Bediener kann nur der Administrator selbst ändern."));
        return out;
    }
    // The whole save stops here, other edits included, and the refused attempt is recorded in the
    // protocol.
    if (existing && !form.code.isEmpty() && !may.code) {
        tell(QStringLiteral("Der Code dieses Bedieners wurde nicht geändert: Er hat Rechte, die "
                            "Sie nicht haben. Seinen Code kann nur der Administrator ändern."),
             true);
        if (m_session.protocol)
            m_session.protocol->write(entry(QStringLiteral("Code Bediener"), existing->id) +
                                      QStringLiteral(" verweigert (fehlende Rechte)"));
        return out;
    }
    // The code is checked first, as it always was; then the fields in the order of the form.
    if (!form.code.isEmpty() && !codeUsable(form.code, form.id, out))
        return out;
    // Name and login are required only when they will be written; for a training operator they are
    // skipped. Only one field is marked at a time, and an empty login goes before an empty name.
    if (may.details) {
        if (form.login.trimmed().isEmpty())
            out.marked = Field::Login;
        else if (form.name.trimmed().isEmpty())
            out.marked = Field::Name;
    }
    // A new operator has no stored code to keep, so an empty one is refused, but only after name
    // and login are filled.
    if (out.marked == Field::None && !existing && form.code.isEmpty())
        out.marked = Field::Code;
    // No message for an empty field: the caller learns of it from out.marked.
    if (out.marked != Field::None)
        return out;

    // An empty hash stands for "no new code" in the steps below.
    const QString hash = form.code.isEmpty() ? QString() : OperatorCode::hashFor(db, form.code);
    // The rights as they are meant to be: operator 1 keeps every right it has a box for.
    QMap<int, bool> rights;
    // For operator 1 the ticks of the form are ignored. For an editor who may not give rights the
    // map stays empty and the ticks are ignored as well.
    if (existing && existing->id == 1) {
        for (const RightCaption& r : rightCaptions())
            rights.insert(r.number, true);
    } else if (may.rights) {
        rights = form.rights;
    }
    // Taken before the write, since afterwards the stored rights would equal the new ones and the
    // protocol could not tell what changed.
    QMap<int, bool> before;
    if (existing) {
        const QList<int> stored = store.rights(existing->id);
        for (auto it = rights.begin(); it != rights.end(); ++it)
            before.insert(it.key(), it.key() <= stored.size() && stored.at(it.key() - 1) == 1);
    }

    // Stays false if the transaction does not become active, which then ends in the error message
    // below.
    bool ok = false;
    qint64 id = form.id;
    {
        // The transaction lives only inside this block, so it is over before any message is shown
        // or protocol entry written.
        WriteTransaction tx(*m_session.database);
        if (tx.isActive()) {
            if (!existing) {
                OperatorStore::Change c{form.name, form.login, hash, checkValue(form.login),
                                        form.office ? 1 : 0};
                id = store.add(c, m_session.trainingMode);
                ok = id > 0;
            } else if (!may.details) {
                // For a training operator only the hash is touched; with no new code there is
                // nothing to do and the step counts as done.
                ok = hash.isEmpty() || store.setCodeHash(id, hash);
            } else {
                OperatorStore::Change c{form.name, form.login, hash, checkValue(form.login),
                                        form.office ? 1 : 0};
                ok = store.update(id, c);
            }
            // Uses the id that add() returned when the operator is new. Operator and rights are
            // committed together or not at all.
            ok = ok && store.setRights(id, rights);
            ok = ok && tx.commit();
        }
    }
    if (!ok) {
        tell(QStringLiteral("Beim Speichern ist ein Fehler aufgetreten. Die Änderungen wurden "
                            "nicht gespeichert."),
             true);
        return out;
    }
    out.saved = true;
    out.id = id;
    if (m_session.protocol) {
        m_session.protocol->write(existing ? entry(QStringLiteral("Bediener"), id) +
                                                 QStringLiteral(" bearbeiten")
                                           : QStringLiteral("Personalverwaltung - neuer "
                                                            "Bediener speichern"));
        // For an existing operator any difference counts, so a right going from 0 to granted or
        // back is recorded. A new operator has no earlier state, so only granted rights count.
        bool rightsChanged = false;
        for (auto it = rights.begin(); it != rights.end(); ++it)
            rightsChanged =
                rightsChanged || (existing ? before.value(it.key()) != it.value() : it.value());
        if (rightsChanged)
            m_session.protocol->write(entry(QStringLiteral("Rechte Bediener"), id));
    }
    // A new operator is saved without a message; the caller sees it from out.saved and out.id.
    if (existing)
        tell(savedText());
    return out;
}

bool StaffAdministration::remove(qint64 id) {
    // Tested before the lookup so that operator 1 gets its own text rather than the general
    // refusal.
    if (id == 1) {
        tell(QStringLiteral("Administrator kann nicht gelöscht werden?"));
        return false;
    }
    const std::optional<Operator> op = find(id);
    if (!op)
        return false;
    if (!permissions(op).remove) {
        tell(QStringLiteral("Dieser Bediener kann nicht gelöscht werden."));
        return false;
    }
    // Without a prompt service nobody can confirm, so nothing is removed.
    if (!m_session.prompts ||
        !m_session.prompts->confirm(title(), QStringLiteral("Wollen Sie wirklich entfernen?")))
        return false;
    if (!OperatorStore(m_session.database->main()).deactivate(id)) {
        tell(QStringLiteral("Beim Löschen ist ein Fehler aufgetreten."), true);
        return false;
    }
    if (m_session.protocol)
        m_session.protocol->write(entry(QStringLiteral("Bediener"), id) +
                                  QStringLiteral(" entfernen"));
    return true;
}

// Needs no permissions() check because it acts only on the signed-on operator's own row.
bool StaffAdministration::changeOwnCode(const QString& code, const QString& repeat) {
    bool numeric = false;
    const qint64 id = m_session.operatorId.toLongLong(&numeric);
    if (!numeric)
        return false;
    if (code.trimmed().isEmpty()) {
        tell(QStringLiteral("Bitte geben Sie einen neuen Code ein."));
        return false;
    }
    // Compared exactly as typed, so a trailing space in one of the two entries makes them differ.
    if (code != repeat) {
        tell(QStringLiteral("Die beiden Eingaben stimmen nicht überein."));
        return false;
    }
    // Only needed for the call; the marked field is not passed on, because the caller gets just
    // true or false.
    Outcome out;
    if (!codeUsable(code, id, out))
        return false;
    if (!OperatorStore(m_session.database->main())
             .setCodeHash(id, OperatorCode::hashFor(m_session.database->main(), code))) {
        tell(QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."), true);
        return false;
    }
    if (m_session.protocol)
        m_session.protocol->write(entry(QStringLiteral("Bediener"), id) +
                                  QStringLiteral(" neuer Code"));
    tell(QStringLiteral("Ihr neuer Code ist gespeichert. Melden Sie sich ab jetzt damit an."));
    return true;
}
