#pragma once
#include "receipts/DepositKindStore.h"
#include "receipts/TaxRateStore.h"

#include <QList>
#include <QString>
#include <optional>

struct Session;

// What the deposit-kinds editor (of_frmSettPfand) does: list the kinds, save a new or changed
// kind, delete one after asking. Messages go through the session's prompt service; every
// change writes its protocol entry. The register builds its buttons from the kinds when it is
// next opened.
class DepositKindSettings {
public:
    enum class Outcome {
        Saved,
        Missing,   // amount or name empty: "Setzen Sie bitte den Pfand ein!"
        BadAmount, // the amount is no number: the amount field is marked
        Failed     // the database refused: the error message was shown
    };

    explicit DepositKindSettings(Session& session) : m_session(session) {}

    QList<DepositKind> kinds(bool* ok = nullptr) const;
    std::optional<DepositKind> find(qint64 id) const;
    // The rates a kind may have (keys 1 to 5, in key order).
    QList<TaxRate> rates() const;

    // "speichern": id 0 adds a kind. The amount is German ("0,25"; "0.25" is read too) and
    // stored rounded to whole cents; the country is always "DE".
    Outcome save(qint64 id, const QString& amount, const QString& name, const TaxRate& rate);
    // "löschen": asks "Wollen Sie wirklich entfernen?"; true when the kind was deleted.
    bool remove(qint64 id);

    static QString missingText() { return QStringLiteral("Setzen Sie bitte den Pfand ein!"); }
    static QString badAmountText() {
        return QStringLiteral("Der Pfandbetrag ist keine Zahl. Bitte geben Sie ihn wie 0,25 "
                              "ein.");
    }

private:
    Session& m_session;
};
