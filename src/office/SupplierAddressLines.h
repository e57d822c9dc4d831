#pragma once
#include <QStringList>
#include <QtGlobal>

struct Session;

// The supplier's address as the empties delivery note prints it, four lines: company
// (Firma), street (STRASSE), PLZ + " " + ORT, country (LAND), read from tbl_lieferanten by
// LieferantenID. Supplier number 0 (a return without a supplier) gives four lines of
// underscores to fill in by hand; an unknown supplier or a failed read gives four empty lines.
QStringList SupplierAddressLines(Session& session, qint64 supplierNumber);
