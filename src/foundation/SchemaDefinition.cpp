/*
 * Holds database layouts as data and turns them into SQL. Tables, columns, indexes and routines
 * carry the layout version that brought them in, and the constructor derives the version of the
 * whole definition from these numbers. createStatements lists what a database of a given version
 * consists of, while addColumnSql, createIndexSql and dropIndexSql give single statements for
 * changing an existing one. The business and protocol definitions are each built on first use and
 * shared as constant objects afterwards.
 */
#include "foundation/SchemaDefinition.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The version is not passed in: an element with a higher since, or an index with a higher
// droppedIn, is what raises it. The loops must go over the members, because the parameters have
// been moved from by the time the body runs.
SchemaDefinition::SchemaDefinition(QList<SchemaTable> tables, QList<SchemaIndex> indexes,
                                   QString versionSetting, QList<SchemaRoutine> routines)
    : m_tables(std::move(tables)), m_indexes(std::move(indexes)),
      m_versionSetting(std::move(versionSetting)), m_routines(std::move(routines)) {
    for (SchemaTable& t : m_tables) {
        m_version = std::max(m_version, t.since);
        // A column is never older than its table.
        for (SchemaColumn& c : t.columns) {
            // tbl_leergut_bestand arrives in version 7 and its columns name no version of their
            // own, so they are raised to 7 here. The correction is made in the stored column,
            // which is why the loops take non-const references; later comparisons can then rely on
            // c.since alone.
            c.since = std::max(c.since, t.since);
            m_version = std::max(m_version, c.since);
        }
    }
    // Dropping an index is a change of layout too, so droppedIn counts: ix_leergut_pf, made in 1
    // and dropped in 4, contributes 4. An index that is still in use has 0 there, which does not
    // raise the maximum.
    for (const SchemaIndex& i : m_indexes)
        m_version = std::max({m_version, i.since, i.droppedIn});
    for (const SchemaRoutine& r : m_routines)
        m_version = std::max(m_version, r.since);
}

// Gives the column as it stands in both CREATE TABLE and ALTER TABLE, so a new and an extended
// table get the same type and default. The type names do not depend on the engine; only the key
// column does, and that is not built here. DateTime is stored as text and Flag as an integer, so
// these kinds differ from Text and Integer in the definition but not in the database. A new type
// needs its own case: without one the type name would stay empty.
QString SchemaDefinition::columnSql(const SchemaColumn& column) {
    QString type;
    switch (column.type) {
    case SchemaColumn::Type::Text:
    case SchemaColumn::Type::DateTime:
        type = u"TEXT"_s;
        break;
    case SchemaColumn::Type::Integer:
    case SchemaColumn::Type::Flag:
        type = u"INTEGER"_s;
        break;
    case SchemaColumn::Type::Long:
        type = u"BIGINT"_s;
        break;
    case SchemaColumn::Type::Double:
        type = u"DOUBLE PRECISION"_s;
        break;
    }
    // The default is pasted in as SQL, so a text default must bring its own quotes: LoginKasse has
    // '0' with quotes and becomes TEXT DEFAULT '0', while aktiv has a bare 1 and becomes INTEGER
    // DEFAULT 1. An empty default leaves the clause out, and a row inserted without the column
    // then holds NULL.
    if (!column.defaultValue.isEmpty())
        type += u" DEFAULT "_s + column.defaultValue;
    return column.name + u' ' + type;
}

// Builds the table as it was at the given version: TBL_GS at version 1 ends with GS_PRICE, and
// GS_VON to GS_DESCR join it from version 2. Columns follow the order of the definition, but ALTER
// TABLE appends at the end. A new TBL_ZABSCHLAG therefore has Checkprotocol before Kassenbestand,
// while one extended by ALTER TABLE has it after, so statements should name their columns and not
// count on positions.
QString SchemaDefinition::createTableSql(const SqlDialect& dialect, const SchemaTable& table,
                                         int version) {
    QStringList columns;
    // The key comes first and its type from the dialect, as the engines number rows differently.
    // Tables such as tbl_BonNr or Bonkopf have an empty key name and get no key column.
    if (!table.keyColumn.isEmpty())
        columns << table.keyColumn + u' ' + dialect.keyColumnType();
    for (const SchemaColumn& c : table.columns)
        if (c.since <= version)
            columns << columnSql(c);
    // A table that exists is left exactly as it is, even when it lacks newer columns; those come
    // only through addColumnSql.
    return u"CREATE TABLE IF NOT EXISTS %1 (%2)"_s.arg(table.name, columns.join(u", "_s));
}

// The engine compares only the name, so changed columns under an old name would have no effect on
// a database that already has the index. A changed index therefore needs a new name, with
// droppedIn set on the old entry, as ix_leergut_pf_menge replaces ix_leergut_pf in version 4.
QString SchemaDefinition::createIndexSql(const SchemaIndex& index) {
    return u"CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)"_s.arg(index.name, index.table,
                                                             index.columns.join(u", "_s));
}

// IF EXISTS lets this run on a database that never had the index, for example one created after
// the version that dropped it.
QString SchemaDefinition::dropIndexSql(const SchemaIndex& index) {
    return u"DROP INDEX IF EXISTS "_s + index.name;
}

// Unlike the other statements this one cannot be repeated: adding a column that is already there
// is an error, so the caller must know that it is missing. Existing rows show the default of the
// new column, so deposit kinds from before version 6 read 'DE' in Pf_land; a column without a
// default reads NULL in them.
QString SchemaDefinition::addColumnSql(const SchemaTable& table, const SchemaColumn& column) {
    return u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(table.name, columnSql(column));
}

// A negative version stands for the newest one. An older version gives the layout of that time,
// with later tables, columns, indexes and routines left out. The order of the list is part of the
// result: tables come first, because indexes and routines refer to them.
QStringList SchemaDefinition::createStatements(const SqlDialect& dialect, int version) const {
    if (version < 0)
        version = m_version;
    QStringList out;
    for (const SchemaTable& t : m_tables)
        if (t.since <= version)
            out << createTableSql(dialect, t, version);
    // An index belongs to the versions from since up to, but not including, droppedIn. For version
    // 3, ix_leergut_pf is made, as 4 > 3; for version 4 it is not, as 4 > 4 fails, and
    // ix_leergut_pf_menge takes its place.
    for (const SchemaIndex& i : m_indexes)
        if (i.since <= version && (i.droppedIn == 0 || i.droppedIn > version))
            out << createIndexSql(i);
    // Routines come last because their statements both create triggers on the tables and read rows
    // from them. Each entry is one whole statement, and a trigger body has semicolons inside, so
    // the list must be run entry by entry and not joined and split at semicolons.
    for (const SchemaRoutine& r : m_routines)
        if (r.since <= version)
            out << r.statements(dialect);
    return out;
}

namespace {
using T = SchemaColumn::Type;

// The versions of the business database:
//  1  the first tables, with the indexes of the receipt lookups
//  2  voucher validity and texts (TBL_GS)
//  3  indexes of the X report (one operator's unclosed receipts, receipts of a period)
//  4  the empties stock read from an index of kind and quantity
//  5  vouchers, voucher sales and the check value in the daily closing (TBL_ZABSCHLAG)
//  6  the country of a deposit kind's deposit system (TBL_PFAND.Pf_land)
//  7  the empties stock kept as a balance per deposit kind (tbl_leergut_bestand), maintained
//     by the database's own triggers on the ledger, so its read does not grow with the years
//     of ledger rows.
//  8  indexes for what a year of receipts made slow: the voucher code of a receipt (the scan in
//     the receipt history) and the number of an empties return (its history, its rows and the
//     next number), which otherwise read every receipt or every ledger row.
QList<SchemaTable> businessTables() {
    // Built apart from the list below because 21 of its columns are numbered: UserSetting1 to
    // UserSetting21 are appended in a loop, each an integer with default 0. Checkprotocol is
    // appended after them so that it stays the last of the 30 columns that follow the key.
    QList<SchemaColumn> personal = {{u"UserName"_s, T::Text},
                                    {u"Login"_s, T::Text},
                                    {u"Password"_s, T::Text},
                                    {u"aktiv"_s, T::Integer, u"1"_s},
                                    {u"Status"_s, T::Integer, u"0"_s},
                                    {u"LoginKasse"_s, T::Text, u"'0'"_s},
                                    {u"TrainingMode"_s, T::Integer, u"0"_s},
                                    {u"Rabatt"_s, T::Integer, u"0"_s}};
    for (int i = 1; i <= 21; ++i)
        personal.append({u"UserSetting%1"_s.arg(i), T::Integer, u"0"_s});
    personal.append({u"Checkprotocol"_s, T::Text});
    // An entry gives the table name, the key column ({} for none), the columns and, for a later
    // table, its version. A column gives its name, type, default as SQL and version; {} holds the
    // place of a missing default when a version follows, as in GS_VON. A new column needs the next
    // version number: without one it counts as being as old as its table, the version of the
    // definition does not rise, and nothing tells an existing database apart from one that has the
    // column.
    return {
        {u"TBL_CONFIG"_s,
         u"ID"_s,
         {
             {u"Setting"_s, T::Text},
             {u"Value"_s, T::Text},
         }},
        {u"TBL_TEMP"_s,
         u"ID"_s,
         {
             {u"tpPLU"_s, T::Text},
             {u"tpKellnerID"_s, T::Text},
             {u"tpProdName"_s, T::Text},
             {u"tpProdPrice"_s, T::Double},
             {u"tpProdTax"_s, T::Double},
             {u"tpProdTax2"_s, T::Double},
             {u"tpProdVol"_s, T::Double},
             {u"tpDate"_s, T::DateTime},
             {u"tpBonID"_s, T::Long},
             {u"tpStorno"_s, T::Integer, u"0"_s},
             {u"tpCatID"_s, T::Integer, u"0"_s},
             {u"tpLeergut"_s, T::Text},
             {u"tpKeyID"_s, T::Long},
             {u"TPKUNDENNR"_s, T::Long, u"0"_s},
             {u"tpRabattID"_s, T::Long},
             {u"tpARabatt"_s, T::Text, u"'0'"_s},
             {u"tpKundenRabatt"_s, T::Double, u"0"_s},
             {u"tpZWSRabatt"_s, T::Double, u"0"_s},
             {u"tpEAN"_s, T::Text},
             {u"OPTION1"_s, T::Text},
             {u"OPTION2"_s, T::Text},
             {u"TPPARKENDATE"_s, T::DateTime},
             {u"tpRechnungMode"_s, T::Integer, u"0"_s},
             {u"SerienNr"_s, T::Text},
             {u"tpParken"_s, T::Integer, u"0"_s},
             {u"tpProdNameZusatz"_s, T::Text},
             {u"tpTaxMode"_s, T::Integer, u"0"_s},
             {u"tpProdTaxID"_s, T::Integer},
             {u"tpProdTaxID2"_s, T::Integer},
         }},
        {u"TBL_ORDERS"_s,
         u"OID"_s,
         {
             {u"O_PERSONAL"_s, T::Text},
             {u"O_NR"_s, T::Integer, u"0"_s},
             {u"O_CASHMODE"_s, T::Integer, u"0"_s},
             {u"O_KUNDENNR"_s, T::Long, u"0"_s},
             {u"O_TEXT"_s, T::Text},
             {u"O_DATUM"_s, T::DateTime},
             {u"O_PARKEN"_s, T::Integer, u"0"_s},
         }},
        {u"TBL_PFAND"_s,
         u"ID"_s,
         {
             {u"Pf_name"_s, T::Text},
             {u"Pf_preis"_s, T::Double},
             {u"Pf_Tax"_s, T::Double},
             {u"Pf_TaxID"_s, T::Integer},
             {u"Pf_land"_s, T::Text, u"'DE'"_s, 6},
         }},
        {u"TBL_PERSONAL"_s, u"PersonalID"_s, personal},
        {u"TBL_MONITORING"_s,
         u"MID"_s,
         {
             {u"M_USER"_s, T::Text},
             {u"M_DATUM"_s, T::DateTime},
             {u"M_MODE"_s, T::Integer},
             {u"M_DESCR"_s, T::Text},
             {u"KassenID"_s, T::Text},
             {u"StornoText"_s, T::Text},
             {u"StornoID"_s, T::Integer, u"0"_s},
             {u"StornoPreis"_s, T::Double},
             {u"StornoMenge"_s, T::Double},
         }},
        {u"TBL_GS"_s,
         u"GSID"_s,
         {
             {u"GS_CODE"_s, T::Text},
             {u"GS_NAME"_s, T::Text},
             {u"GS_STATUS"_s, T::Integer, u"1"_s},
             {u"GS_LDATE"_s, T::DateTime},
             {u"GS_LUSER"_s, T::Integer},
             {u"GS_LUSERNAME"_s, T::Text},
             {u"GS_PRICE"_s, T::Double},
             {u"GS_VON"_s, T::Text, {}, 2},
             {u"GS_BIS"_s, T::Text, {}, 2},
             {u"GS_TEXT"_s, T::Text, {}, 2},
             {u"GS_DESCR"_s, T::Text, {}, 2},
         }},
        {u"TBL_CODE"_s,
         u"EID"_s,
         {
             {u"EAN_TYPE"_s, T::Integer},
             {u"EAN_CPREFIX"_s, T::Text},
             {u"EAN_BEZ"_s, T::Text},
             {u"EAN_KZTAX"_s, T::Integer},
             {u"EAN_PRICE"_s, T::Integer},
             {u"EAN_VDZ"_s, T::Integer},
         }},
        {u"TBL_ZAHLUNG"_s,
         u"ZMID"_s,
         {
             {u"ZMNAME"_s, T::Text},
             {u"ZMTEXT"_s, T::Text},
             {u"ZMAKTIV"_s, T::Integer, u"1"_s},
             {u"ZMBAR"_s, T::Integer, u"0"_s},
             {u"ZMDRAWER"_s, T::Integer, u"0"_s},
             {u"ZMMESSAGE"_s, T::Text},
             {u"ZAHLART_TYP"_s, T::Text},
         }},
        {u"TBL_TAX"_s,
         u"ID"_s,
         {
             {u"Tax"_s, T::Double},
             {u"UST_SCHLUESSEL"_s, T::Integer},
             {u"bez"_s, T::Text},
             {u"TaxKey"_s, T::Text},
             {u"Taxkonto"_s, T::Text},
             {u"Taxgegenkonto"_s, T::Text},
         }},
        {u"TBL_ZABSCHLAG"_s,
         u"ID"_s,
         {
             {u"Nr"_s, T::Long},
             {u"DatumVon"_s, T::DateTime},
             {u"DatumBis"_s, T::DateTime},
             {u"PersonalID"_s, T::Text},
             {u"PersonalName"_s, T::Text},
             {u"MengeRechnung"_s, T::Double},
             {u"MengeWare"_s, T::Double},
             {u"Eingabe"_s, T::Double},
             {u"EingabeSum"_s, T::Double},
             {u"Ausgabe"_s, T::Double},
             {u"AusgabeSum"_s, T::Double},
             {u"StornoWare"_s, T::Double},
             {u"StornoSum"_s, T::Double},
             {u"StornoMwst"_s, T::Double},
             {u"TotalSum"_s, T::Double},
             {u"TotalMwSt"_s, T::Double},
             {u"TotalSumBar"_s, T::Double},
             {u"TotalMwStBar"_s, T::Double},
             {u"TotalSumEC"_s, T::Double},
             {u"TotalMwStEC"_s, T::Double},
             {u"TotalMengePfand"_s, T::Double},
             {u"TotalSumPfand"_s, T::Double},
             {u"TotalMengeLeergut"_s, T::Double},
             {u"TotalSumLeergut"_s, T::Double},
             {u"PresseSum"_s, T::Double},
             {u"PresseMwSt"_s, T::Double},
             {u"PresseMenge"_s, T::Double},
             {u"Startgeld"_s, T::Double},
             {u"TotalKundenRabatt"_s, T::Double},
             {u"TotalArtikelRabatt"_s, T::Double},
             {u"TotalZWSRabatt"_s, T::Double},
             {u"TotalSumIST"_s, T::Double},
             {u"TotalSumGutscheine"_s, T::Double, {}, 5},
             {u"TotalMengeGutscheine"_s, T::Double, {}, 5},
             {u"TotalSumGutscheineEin"_s, T::Double, {}, 5},
             {u"TotalMengeGutscheineEin"_s, T::Double, {}, 5},
             {u"TotalSumGS"_s, T::Double, {}, 5},
             {u"TotalMengeGS"_s, T::Double, {}, 5},
             {u"Checkprotocol"_s, T::Text, {}, 5},
             {u"Kassenbestand"_s, T::Double},
         }},
        {u"TBL_BESTELLUNGEN"_s,
         u"ID"_s,
         {
             {u"Rechnungsnr"_s, T::Text},
             {u"PersonalID"_s, T::Text},
             {u"Datum"_s, T::DateTime},
             {u"Artikel"_s, T::Text},
             {u"Summe"_s, T::Double},
             {u"Gegeben"_s, T::Double},
             {u"Bezahlt"_s, T::Flag, u"0"_s},
             {u"Cashmode"_s, T::Text},
             {u"KUNDENID"_s, T::Long, u"0"_s},
             {u"KUNDENLAID"_s, T::Long, u"0"_s},
             {u"KundenText"_s, T::Text},
             {u"aStorno"_s, T::Integer, u"0"_s},
             {u"KundenRabatt"_s, T::Double, u"0"_s},
             {u"ZWSRabatt"_s, T::Double, u"0"_s},
             {u"KassenID"_s, T::Text},
             {u"sAbholdatum"_s, T::Text},
             {u"CASHNr"_s, T::Integer, u"0"_s},
             {u"Zabschlag"_s, T::Long, u"0"_s},
             {u"Eingabe"_s, T::Flag, u"0"_s},
             {u"Ausgabe"_s, T::Flag, u"0"_s},
             {u"Checkprotocol"_s, T::Text},
             {u"BON_START"_s, T::Text},
             {u"BON_ENDE"_s, T::Text},
             {u"TischText"_s, T::Text},
             {u"TSE_TANR"_s, T::Text},
             {u"TSE_TA_SIG"_s, T::Text},
             {u"TSE_TA_SIGZ"_s, T::Text},
             {u"TSE_TA_START"_s, T::Text},
             {u"TSE_TA_ENDE"_s, T::Text},
             {u"TSE_SERIAL"_s, T::Text},
             {u"TSE_TA_PROCESSTYPE"_s, T::Text},
             {u"TSE_TA_PROCESSDATA"_s, T::Text},
         }},
        {u"TBL_VWAREN"_s,
         u"ID"_s,
         {
             {u"BonNr"_s, T::Long},
             {u"PLU"_s, T::Text},
             {u"PRODNAME"_s, T::Text},
             {u"ProdNameZusatz"_s, T::Text},
             {u"ProdPrice"_s, T::Double},
             {u"PRODVOL"_s, T::Double},
             {u"ProdTax"_s, T::Double},
             {u"ProdTaxID"_s, T::Integer},
             {u"date"_s, T::DateTime},
             {u"KellnerID"_s, T::Text},
             {u"Storno"_s, T::Integer, u"0"_s},
             {u"StornoMenge"_s, T::Double, u"0"_s},
             {u"StornoID"_s, T::Integer, u"0"_s},
             {u"CatID"_s, T::Integer, u"0"_s},
             {u"ArtRabatt"_s, T::Double, u"0"_s},
             {u"KundenRabatt"_s, T::Double, u"0"_s},
             {u"ZWSRabatt"_s, T::Double, u"0"_s},
             {u"prodEAN"_s, T::Text},
             {u"Option1"_s, T::Text},
             {u"OPTION2"_s, T::Text},
             {u"ProdSerienNr"_s, T::Text},
             {u"Leergut"_s, T::Long, u"0"_s},
             {u"KassenID"_s, T::Text},
             {u"Cashmethode"_s, T::Text},
             {u"Checkprotocol"_s, T::Text},
             {u"Taxzeichen"_s, T::Text},
             {u"TaxKey"_s, T::Text},
             {u"Taxkonto"_s, T::Text},
             {u"Taxgegenkonto"_s, T::Text},
         }},
        {u"tbl_BonNr"_s,
         {},
         {
             {u"BonNr"_s, T::Text},
             {u"Date"_s, T::DateTime},
         }},
        {u"tbl_leergut"_s,
         u"ID"_s,
         {
             {u"Pf_ID"_s, T::Long},
             {u"Pf_name"_s, T::Text},
             {u"Lg_preis"_s, T::Double},
             {u"Lg_menge"_s, T::Double},
             {u"Lg_abgabe"_s, T::Long, u"0"_s},
             {u"Lg_abgabe_datum"_s, T::DateTime},
             {u"Lg_lieferant_id"_s, T::Long, u"0"_s},
         }},
        {u"tbl_leergutTemp"_s,
         u"ID"_s,
         {
             {u"Pf_ID"_s, T::Long},
             {u"Pf_name"_s, T::Text},
             {u"Lg_preis"_s, T::Double},
             {u"Lg_menge"_s, T::Double},
         }},
        {u"tbl_artikel"_s,
         u"ID"_s,
         {
             {u"Name"_s, T::Text},
             {u"Preis"_s, T::Double},
             {u"bestand"_s, T::Double, u"0"_s},
             {u"setArtikel"_s, T::Integer, u"0"_s},
             {u"CatID"_s, T::Integer, u"0"_s},
             {u"Tax"_s, T::Double},
             {u"TaxID"_s, T::Integer},
             {u"EAN"_s, T::Text},
             {u"Leergut"_s, T::Long, u"0"_s},
         }},
        {u"TBL_ARTIKELSET"_s,
         u"ID"_s,
         {
             {u"aID"_s, T::Long},
             {u"aSetID"_s, T::Long},
             {u"aMenge"_s, T::Double},
         }},
        {u"TBL_OPTIONTYPE"_s,
         u"ID"_s,
         {
             {u"OT_Text"_s, T::Text},
         }},
        {u"TBL_KUNDEN"_s,
         u"KID"_s,
         {
             {u"KNUMMER"_s, T::Text},
             {u"KFIRMA"_s, T::Text},
             {u"KNAME"_s, T::Text},
             {u"KSTRASSE"_s, T::Text},
             {u"KPLZ"_s, T::Text},
             {u"KORT"_s, T::Text},
             {u"KPHONE"_s, T::Text},
         }},
        {u"tbl_lieferanten"_s,
         u"LieferantenID"_s,
         {
             {u"Firma"_s, T::Text},
             {u"Kontaktperson"_s, T::Text},
             {u"STRASSE"_s, T::Text},
             {u"PLZ"_s, T::Text},
             {u"ORT"_s, T::Text},
             {u"LAND"_s, T::Text},
             {u"Telefon"_s, T::Text},
             {u"Telefax"_s, T::Text},
             {u"Email"_s, T::Text},
             {u"USID"_s, T::Text},
             {u"Steuernummer"_s, T::Text},
             {u"KundenNr"_s, T::Text},
             {u"aktiv"_s, T::Integer, u"1"_s},
         }},
        {u"Stamm_Orte"_s,
         {},
         {
             {u"Z_KASSE_ID"_s, T::Text},
             {u"Z_ERSTELLUNG"_s, T::Text},
             {u"Z_NR"_s, T::Long},
             {u"LOC_NAME"_s, T::Text},
             {u"LOC_STRASSE"_s, T::Text},
             {u"LOC_PLZ"_s, T::Text},
             {u"LOC_ORT"_s, T::Text},
             {u"LOC_LAND"_s, T::Text},
             {u"LOC_USTID"_s, T::Text},
         }},
        {u"Stamm_Agenturen"_s,
         {},
         {
             {u"Z_KASSE_ID"_s, T::Text},
             {u"Z_ERSTELLUNG"_s, T::Text},
             {u"Z_NR"_s, T::Long},
             {u"AGENTUR_ID"_s, T::Long},
             {u"AGENTUR_NAME"_s, T::Text},
             {u"AGENTUR_STRASSE"_s, T::Text},
             {u"AGENTUR_PLZ"_s, T::Text},
             {u"AGENTUR_ORT"_s, T::Text},
             {u"AGENTUR_LAND"_s, T::Text},
             {u"AGENTUR_STNR"_s, T::Text},
             {u"AGENTUR_USTID"_s, T::Text},
         }},
        // The empties stock per deposit kind: the sum of Lg_menge of its ledger rows, kept by
        // the triggers of businessRoutines() (one row per kind that has ledger rows).
        {u"tbl_leergut_bestand"_s,
         {},
         {
             {u"Pf_ID"_s, T::Long},
             {u"Bestand"_s, T::Double, u"0"_s},
         },
         7},
        // Fiscal journal tables: kept so statements that address them run; nothing writes rows.
        {u"Bonkopf"_s,
         {},
         {
             {u"Z_KASSE_ID"_s, T::Text},
             {u"Z_ERSTELLUNG"_s, T::Text},
             {u"Z_NR"_s, T::Long},
             {u"BON_ID"_s, T::Text},
             {u"BON_NR"_s, T::Text},
             {u"BON_TYP"_s, T::Text},
             {u"BON_NAME"_s, T::Text},
             {u"BON_START"_s, T::Text},
             {u"BON_ENDE"_s, T::Text},
             {u"BON_STORNO"_s, T::Text},
             {u"BEDIENER_ID"_s, T::Text},
             {u"UMS_BRUTTO"_s, T::Double},
         }},
        {u"Bonpos"_s,
         {},
         {
             {u"Z_KASSE_ID"_s, T::Text},
             {u"Z_ERSTELLUNG"_s, T::Text},
             {u"Z_NR"_s, T::Long},
             {u"BON_ID"_s, T::Text},
             {u"POS_ZEILE"_s, T::Text},
             {u"ARTIKELTEXT"_s, T::Text},
             {u"MENGE"_s, T::Double},
             {u"P_STORNO"_s, T::Text},
             {u"STK_BR"_s, T::Double},
         }},
    };
}

// An entry gives name, table, columns, since and droppedIn. The order of the columns decides which
// reads an index serves: ix_best_z finds receipts by Zabschlag, alone or with a range of Datum,
// but not by Datum alone, hence ix_best_datum. ix_leergut_pf has to stay in the list although it
// is dropped, since versions 1 to 3 contain it and its name is needed to drop it.
QList<SchemaIndex> businessIndexes() {
    return {
        {u"ix_temp_bon"_s, u"TBL_TEMP"_s, {u"tpBonID"_s, u"tpKellnerID"_s}},
        {u"ix_vwaren_bon"_s, u"TBL_VWAREN"_s, {u"BonNr"_s}},
        {u"ix_best_nr"_s, u"TBL_BESTELLUNGEN"_s, {u"Rechnungsnr"_s}},
        {u"ix_best_z"_s, u"TBL_BESTELLUNGEN"_s, {u"Zabschlag"_s, u"Datum"_s}},
        {u"ix_leergut_pf"_s, u"tbl_leergut"_s, {u"Pf_ID"_s}, 1, 4},
        {u"ix_best_z_op"_s, u"TBL_BESTELLUNGEN"_s, {u"Zabschlag"_s, u"PersonalID"_s}, 3},
        {u"ix_best_datum"_s, u"TBL_BESTELLUNGEN"_s, {u"Datum"_s}, 3},
        // The empties stock per deposit kind, read from the index alone.
        {u"ix_leergut_pf_menge"_s, u"tbl_leergut"_s, {u"Pf_ID"_s, u"Lg_menge"_s}, 4},
        {u"ix_best_tisch"_s, u"TBL_BESTELLUNGEN"_s, {u"TischText"_s}, 8},
        // The returns' history reads its rows from the index alone.
        {u"ix_leergut_abgabe"_s,
         u"tbl_leergut"_s,
         {u"Lg_abgabe"_s, u"Lg_abgabe_datum"_s, u"Lg_lieferant_id"_s},
         8},
    };
}

// Every change of tbl_leergut moves the balance of its kind, whichever program writes the row;
// rows without a kind belong to no stock. The balance is then computed once from the ledger
// (the trigger creation locks the ledger against writers first, so no row is missed or counted
// twice while a database is upgraded).
QList<SchemaRoutine> businessRoutines() {
    // Both engines depend on this index, so it comes first in both lists. tbl_leergut_bestand has
    // no key column, and nothing else keeps it to one row per kind. Without it INSERT OR IGNORE
    // would find no conflict and add another row each time, and PostgreSQL would reject ON
    // CONFLICT (Pf_ID), which needs a matching unique index.
    const QString unique = u"CREATE UNIQUE INDEX IF NOT EXISTS ix_leergut_bestand_pf ON "
                           "tbl_leergut_bestand (Pf_ID)"_s;
    // Emptying the table first makes the fill repeatable: a second run gives the same balances and
    // not doubled ones. Ledger rows of kind 3 with 10, -4 and NULL become the single row (3, 6).
    // The two NOT NULL conditions must stay the same as those of the triggers, or the computed
    // balance and the one kept afterwards would count different rows.
    const QStringList fill = {
        u"DELETE FROM tbl_leergut_bestand"_s,
        u"INSERT INTO tbl_leergut_bestand (Pf_ID, Bestand) SELECT Pf_ID, Sum(Lg_menge) FROM "
        "tbl_leergut WHERE Pf_ID IS NOT NULL AND Lg_menge IS NOT NULL GROUP BY Pf_ID"_s,
    };
    // The row is made with 0 if it is missing, then the amount is added in a second step. The
    // first ledger row of kind 5 with 24 gives (5, 0) and then 24; a later one with -4 leaves the
    // row in place and gives 20. Inserting the amount itself in the first step would count it
    // twice.
    const QString add = u"INSERT OR IGNORE INTO tbl_leergut_bestand (Pf_ID, Bestand) VALUES "
                        "(NEW.Pf_ID, 0); UPDATE tbl_leergut_bestand SET Bestand = Bestand + "
                        "NEW.Lg_menge WHERE Pf_ID = NEW.Pf_ID;"_s;
    // No insert is needed here, because a counted ledger row already has a balance row, made by
    // the fill or by an earlier insert. Taking out the last ledger row of a kind leaves its
    // balance row standing with 0, whereas a new fill would leave that kind out.
    const QString take = u"UPDATE tbl_leergut_bestand SET Bestand = Bestand - OLD.Lg_menge "
                         "WHERE Pf_ID = OLD.Pf_ID;"_s;
    // A SQLite trigger covers one kind of event, and its WHEN clause holds for the whole body, so
    // an update needs two: moving 10 from kind 3 to kind 5 takes 10 from one balance and adds it
    // to the other. If only the old or only the new row has both values, only that half runs. The
    // WHEN clauses also protect the sum, since adding NULL would turn Bestand into NULL. The two
    // halves only add and subtract, so their order does not change the result.
    const QStringList sqlite =
        QStringList{unique} +
        QStringList{
            u"CREATE TRIGGER IF NOT EXISTS trg_leergut_bestand_ins AFTER INSERT ON tbl_leergut "
            "WHEN NEW.Pf_ID IS NOT NULL AND NEW.Lg_menge IS NOT NULL BEGIN "_s +
                add + u" END"_s,
            u"CREATE TRIGGER IF NOT EXISTS trg_leergut_bestand_del AFTER DELETE ON tbl_leergut "
            "WHEN OLD.Pf_ID IS NOT NULL AND OLD.Lg_menge IS NOT NULL BEGIN "_s +
                take + u" END"_s,
            // An update is the old row taken out and the new one put in.
            u"CREATE TRIGGER IF NOT EXISTS trg_leergut_bestand_upd_old AFTER UPDATE ON tbl_leergut "
            "WHEN OLD.Pf_ID IS NOT NULL AND OLD.Lg_menge IS NOT NULL BEGIN "_s +
                take + u" END"_s,
            u"CREATE TRIGGER IF NOT EXISTS trg_leergut_bestand_upd_new AFTER UPDATE ON tbl_leergut "
            "WHEN NEW.Pf_ID IS NOT NULL AND NEW.Lg_menge IS NOT NULL BEGIN "_s +
                add + u" END"_s,
        } +
        fill;
    // One function serves all three events: the part for OLD is left out on an insert and the part
    // for NEW on a delete, while an update runs both. EXCLUDED.Bestand is the amount that was to
    // be inserted, so a balance of 24 and a new row with 6 give 30, and a kind without a balance
    // starts with 6. The result of an AFTER row trigger is ignored, hence RETURN NULL. Replacing
    // the function and dropping the trigger before creating it let the list run again.
    const QStringList postgresql =
        QStringList{unique} +
        QStringList{
            u"CREATE OR REPLACE FUNCTION leergut_bestand_buchen() RETURNS trigger "
            // The tables the function names are those of the schema it was made in, whatever
            // search path the writing connection has.
            "LANGUAGE plpgsql SET search_path FROM CURRENT AS $body$ BEGIN "
            "IF TG_OP <> 'INSERT' AND OLD.Pf_ID IS NOT NULL AND OLD.Lg_menge IS NOT NULL THEN "
            "UPDATE tbl_leergut_bestand SET Bestand = Bestand - OLD.Lg_menge "
            "WHERE Pf_ID = OLD.Pf_ID; END IF; "
            "IF TG_OP <> 'DELETE' AND NEW.Pf_ID IS NOT NULL AND NEW.Lg_menge IS NOT NULL THEN "
            "INSERT INTO tbl_leergut_bestand (Pf_ID, Bestand) VALUES (NEW.Pf_ID, NEW.Lg_menge) "
            "ON CONFLICT (Pf_ID) DO UPDATE SET Bestand = tbl_leergut_bestand.Bestand + "
            "EXCLUDED.Bestand; END IF; "
            "RETURN NULL; END $body$"_s,
            u"DROP TRIGGER IF EXISTS trg_leergut_bestand ON tbl_leergut"_s,
            u"CREATE TRIGGER trg_leergut_bestand AFTER INSERT OR UPDATE OR DELETE ON tbl_leergut "
            "FOR EACH ROW EXECUTE FUNCTION leergut_bestand_buchen()"_s,
        } +
        fill;
    // The 7 must not be lower than the version of tbl_leergut_bestand, or createStatements would
    // give an older layout triggers for a table it does not have. Both lists must keep the same
    // bookkeeping, so a change to one needs its counterpart in the other. On SQLite a changed
    // trigger body also needs a DROP TRIGGER or a new name, because IF NOT EXISTS keeps the
    // trigger that is already there.
    return {{u"leergut_bestand"_s, 7, sqlite, postgresql}};
}
} // namespace

// The static local is built at the first call, once even when several threads call at the same
// time, and it lives until the program ends, so callers may keep the reference. Its version comes
// out as 8, from ix_best_tisch and ix_leergut_abgabe.
const SchemaDefinition& SchemaDefinition::business() {
    static const SchemaDefinition definition(businessTables(), businessIndexes(),
                                             u"SchemaVersion"_s, businessRoutines());
    return definition;
}

// The column names must match those that ProtocolLog writes in its INSERT. Datum is plain text
// because the check value is computed from its digits exactly as they were written. The definition
// has no indexes, and the setting name and routines are left to the constructor's defaults.
const SchemaDefinition& SchemaDefinition::protocol() {
    static const SchemaDefinition definition(
        {{u"TBL_AUSWERTUNG"_s,
          u"ID"_s,
          {{u"Datum"_s, T::Text}, {u"Aktion"_s, T::Text}, {u"Checkprotocol"_s, T::Text}}}},
        {});
    return definition;
}
