#pragma once
#include "receipts/Supplier.h"

#include <QList>
#include <functional>
#include <optional>

struct Session;

// The suppliers (tbl_lieferanten) and their agency rows in the fiscal master data
// (Stamm_Agenturen, keyed by the supplier number). A new supplier and its agency row, or a
// change of both, are written in one transaction; deleting only marks the supplier inactive,
// so its returns and its agency row stay. Every value is bound. Each change writes its
// protocol entry ("Neuer Lieferant: Firma: ...", "Ändern Lieferant: ...", "Löschen
// Lieferant: ..."), after the change was stored.
class SupplierStore {
public:
    explicit SupplierStore(Session& session) : m_session(session) {}

    // The mandatory fields of a supplier typed in the suppliers window, in the order they are
    // asked for: "Firma", "Kundennr.", "Steuernr."; the first that is empty, or nullopt.
    static std::optional<Supplier::Field> firstMissing(const Supplier& supplier);

    // Active suppliers in LieferantenID order.
    QList<Supplier> active() const;
    // One supplier, active or not.
    std::optional<Supplier> find(qint64 id) const;

    // A new supplier with aktiv = 1 and its agency row (register "KassenID", the current Z
    // number): its key, or -1 when nothing was stored.
    qint64 add(const Supplier& supplier);
    // Changes supplier.id and its agency row; false when nothing was changed.
    bool update(const Supplier& supplier);
    // Marks the supplier inactive; false for an unknown key or a database error.
    bool deactivate(qint64 id);

    // Many new suppliers at once (the import): one transaction, each statement prepared once.
    // progress(done, total) is called every few rows (the import window moves its bar and lets
    // the screen repaint). Returns the number stored: all rows or, on a database error, none;
    // *error then describes it.
    // The keys of the new rows go to *ids.
    int addAll(const QList<Supplier>& suppliers, const std::function<void(int, int)>& progress = {},
               QString* error = nullptr, QList<qint64>* ids = nullptr);

private:
    Session& m_session;
};
