/*
 * Checks and stores the deposit kinds for their editor. Each call builds its store on the
 * session's current main connection, so the session must have a database; prompts and protocol may
 * be absent. save() passes from the input checks through rounding to the store, and a protocol
 * entry follows only a successful change.
 */
#include "office/DepositKindSettings.h"

#include "foundation/Database.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"

namespace {
const QString kTitle = QStringLiteral("Pfand und Leergut");
}

QList<DepositKind> DepositKindSettings::kinds(bool* ok) const {
    return DepositKindStore(m_session.database->main()).all(ok);
}

std::optional<DepositKind> DepositKindSettings::find(qint64 id) const {
    return DepositKindStore(m_session.database->main()).find(id);
}

QList<TaxRate> DepositKindSettings::rates() const {
    return TaxRateStore(m_session.database->main()).selectableRates();
}

DepositKindSettings::Outcome DepositKindSettings::save(qint64 id, const QString& amount,
                                                       const QString& name, const TaxRate& rate) {
    PromptService* prompts = m_session.prompts;
    // Blanks alone count as empty, but the name is later stored as typed, blanks included.
    if (amount.trimmed().isEmpty() || name.trimmed().isEmpty()) {
        if (prompts)
            prompts->inform(kTitle, missingText(), PromptService::Icon::Warning);
        return Outcome::Missing;
    }
    double euros = 0;
    if (!Money::parse(amount.trimmed(), &euros)) {
        if (prompts)
            prompts->inform(kTitle, badAmountText(), PromptService::Icon::Warning);
        return Outcome::BadAmount;
    }
    DepositKind kind;
    kind.id = id;
    // Rounded before storing, so that an entry such as 0,254 is kept as 0.25.
    kind.price = Money::round2(euros);
    kind.name = name;
    // The kind carries both the rate and its key; they must come from the same TaxRate.
    kind.tax = rate.rate;
    kind.taxId = rate.key;
    kind.country = QStringLiteral("DE");
    // A result of 0 from the store means that nothing was saved.
    if (DepositKindStore(m_session.database->main()).save(kind) == 0) {
        if (prompts)
            prompts->inform(kTitle, QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."),
                            PromptService::Icon::Error);
        return Outcome::Failed;
    }
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Einstellungen - Pfand speichern"));
    return Outcome::Saved;
}

// Without a prompt service nobody can confirm, so nothing is deleted.
bool DepositKindSettings::remove(qint64 id) {
    if (!m_session.prompts ||
        !m_session.prompts->confirm(QStringLiteral("Datensatz entfernen..."),
                                    QStringLiteral("Wollen Sie wirklich entfernen?")))
        return false;
    // 0 stands for a kind not yet stored, so there is nothing to delete.
    if (id == 0)
        return false;
    if (!DepositKindStore(m_session.database->main()).remove(id)) {
        // prompts needs no check here, because the method has already returned when it is missing.
        m_session.prompts->inform(kTitle,
                                  QStringLiteral("Beim Löschen ist ein Fehler aufgetreten."),
                                  PromptService::Icon::Error);
        return false;
    }
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Einstellungen - Pfand löschen"));
    return true;
}
