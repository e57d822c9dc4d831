#pragma once
#include <QString>
#include <QStringList>

class PageJob;
class SettingsStore;
struct PageTable;

// The empties delivery note for a supplier ("Leergutabgabe"), on the current page printer:
// - the shop's sender block (section "ORDER" of config.ini: Firma and Inhaber when set,
//   Strasse, PLZ + " " + Ort, then Telefon, Fax, Email, UstId and Steuernr when set, and
//   "Kundennummer: " + customerNumber) at (0, 400) in 10 pt, indented by 120 blanks;
// - the supplier block at (0, 3100) in 11 pt bold: the first three of supplierLines
//   (SupplierAddressLines: company, street, postcode and town), indented by 20 blanks;
// - title + " Nr.: " + returnNumber in 16 pt bold centred at Y = 4700;
// - the table in 9 pt from Y = 5500 (1000 on later pages), 1000 twips above the bottom at
//   most, its columns at least table.widths wide, texts from X = 1270;
// - the signature line "Ort/Datum: ___ ... Unterschrift: ___" at X = 1200, 1500 twips above
//   the bottom of the last page (on a page of its own when the table reaches down there).
// The caller ends the job.
void PrintEmptiesNote(PageJob& job, SettingsStore& settings, const PageTable& table,
                      const QString& title, const QStringList& supplierLines,
                      const QString& customerNumber, const QString& returnNumber);

// The signature line of the delivery note.
QString EmptiesNoteSignatureLine();
