#include "foundation/Schema.h"

#include "foundation/FirstStartData.h"
#include "foundation/Sql.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {
QString key(Schema::Engine e) {
    return e == Schema::Engine::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                       : QStringLiteral("SERIAL PRIMARY KEY");
}

// Column specs "name type [DEFAULT x]"; types: T text, I integer, L long, D double,
// DT date/time (stored as text), B flag.
QString ddl(Schema::Engine e, const QString& table, const QString& keyColumn,
            const QStringList& columns) {
    QStringList cols;
    if (!keyColumn.isEmpty())
        cols << keyColumn + QLatin1Char(' ') + key(e);
    for (const QString& c : columns) {
        const QStringList parts = c.split(QLatin1Char(' '));
        const QString& name = parts.at(0);
        const QString type = parts.value(1);
        const QString rest = parts.mid(2).join(QLatin1Char(' ')); // DEFAULT ...
        QString sqlType;
        if (type == QLatin1String("T") || type == QLatin1String("DT"))
            sqlType = QStringLiteral("TEXT");
        else if (type == QLatin1String("I") || type == QLatin1String("B"))
            sqlType = QStringLiteral("INTEGER");
        else if (type == QLatin1String("L"))
            sqlType = QStringLiteral("BIGINT");
        else
            sqlType = QStringLiteral("DOUBLE PRECISION");
        if (!rest.isEmpty())
            sqlType += QLatin1Char(' ') + rest;
        cols << name + QLatin1Char(' ') + sqlType;
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(table, cols.join(QStringLiteral(", ")));
}

QStringList numbered(const QString& prefix, int from, int to, const QString& type) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i) + QLatin1Char(' ') + type;
    return out;
}
} // namespace

QStringList Schema::businessTables(Engine e) {
    QStringList t;
    t << ddl(e, QStringLiteral("TBL_CONFIG"), QStringLiteral("ID"),
             {QStringLiteral("Setting T"), QStringLiteral("Value T")});
    t << ddl(e, QStringLiteral("TBL_TEMP"), QStringLiteral("ID"),
             {"tpPLU T",
              "tpKellnerID T",
              "tpProdName T",
              "tpProdPrice D",
              "tpProdTax D",
              "tpProdTax2 D",
              "tpProdVol D",
              "tpDate DT",
              "tpBonID L",
              "tpStorno I DEFAULT 0",
              "tpCatID I DEFAULT 0",
              "tpLeergut T",
              "tpKeyID L",
              "TPKUNDENNR L DEFAULT 0",
              "tpRabattID L",
              "tpARabatt T DEFAULT '0'",
              "tpKundenRabatt D DEFAULT 0",
              "tpZWSRabatt D DEFAULT 0",
              "tpEAN T",
              "OPTION1 T",
              "OPTION2 T",
              "TPPARKENDATE DT",
              "tpRechnungMode I DEFAULT 0",
              "SerienNr T",
              "tpParken I DEFAULT 0",
              "tpProdNameZusatz T",
              "tpTaxMode I DEFAULT 0",
              "tpProdTaxID I",
              "tpProdTaxID2 I"});
    t << ddl(e, QStringLiteral("TBL_ORDERS"), QStringLiteral("OID"),
             {"O_PERSONAL T", "O_NR I DEFAULT 0", "O_CASHMODE I DEFAULT 0",
              "O_KUNDENNR L DEFAULT 0", "O_TEXT T", "O_DATUM DT", "O_PARKEN I DEFAULT 0"});
    t << ddl(e, QStringLiteral("TBL_PFAND"), QStringLiteral("ID"),
             {"Pf_name T", "Pf_preis D", "Pf_Tax D", "Pf_TaxID I"});
    QStringList personal = {"UserName T",
                            "Login T",
                            "Password T",
                            "aktiv I DEFAULT 1",
                            "Status I DEFAULT 0",
                            "LoginKasse T DEFAULT '0'",
                            "TrainingMode I DEFAULT 0",
                            "Rabatt I DEFAULT 0"};
    personal << numbered(QStringLiteral("UserSetting"), 1, 21, QStringLiteral("I DEFAULT 0"));
    personal << QStringLiteral("Checkprotocol T");
    t << ddl(e, QStringLiteral("TBL_PERSONAL"), QStringLiteral("PersonalID"), personal);
    t << ddl(e, QStringLiteral("TBL_MONITORING"), QStringLiteral("MID"),
             {"M_USER T", "M_DATUM DT", "M_MODE I", "M_DESCR T", "KassenID T", "StornoText T",
              "StornoID I DEFAULT 0", "StornoPreis D", "StornoMenge D"});
    t << ddl(e, QStringLiteral("TBL_GS"), QStringLiteral("GSID"),
             {"GS_CODE T", "GS_NAME T", "GS_STATUS I DEFAULT 1", "GS_LDATE DT", "GS_LUSER I",
              "GS_LUSERNAME T", "GS_PRICE D", "GS_VON T", "GS_BIS T", "GS_TEXT T", "GS_DESCR T"});
    t << ddl(
        e, QStringLiteral("TBL_CODE"), QStringLiteral("EID"),
        {"EAN_TYPE I", "EAN_CPREFIX T", "EAN_BEZ T", "EAN_KZTAX I", "EAN_PRICE I", "EAN_VDZ I"});
    t << ddl(e, QStringLiteral("TBL_ZAHLUNG"), QStringLiteral("ZMID"),
             {"ZMNAME T", "ZMTEXT T", "ZMAKTIV I DEFAULT 1", "ZMBAR I DEFAULT 0",
              "ZMDRAWER I DEFAULT 0", "ZMMESSAGE T", "ZAHLART_TYP T"});
    t << ddl(e, QStringLiteral("TBL_TAX"), QStringLiteral("ID"),
             {"Tax D", "UST_SCHLUESSEL I", "bez T", "TaxKey T", "Taxkonto T", "Taxgegenkonto T"});
    t << ddl(e, QStringLiteral("TBL_ZABSCHLAG"), QStringLiteral("ID"),
             {"Nr L",
              "DatumVon DT",
              "DatumBis DT",
              "PersonalID T",
              "PersonalName T",
              "MengeRechnung D",
              "MengeWare D",
              "Eingabe D",
              "EingabeSum D",
              "Ausgabe D",
              "AusgabeSum D",
              "StornoWare D",
              "StornoSum D",
              "StornoMwst D",
              "TotalSum D",
              "TotalMwSt D",
              "TotalSumBar D",
              "TotalMwStBar D",
              "TotalSumEC D",
              "TotalMwStEC D",
              "TotalMengePfand D",
              "TotalSumPfand D",
              "TotalMengeLeergut D",
              "TotalSumLeergut D",
              "PresseSum D",
              "PresseMwSt D",
              "PresseMenge D",
              "Startgeld D",
              "TotalKundenRabatt D",
              "TotalArtikelRabatt D",
              "TotalZWSRabatt D",
              "TotalSumIST D",
              "TotalSumGutscheine D",
              "TotalMengeGutscheine D",
              "TotalSumGutscheineEin D",
              "TotalMengeGutscheineEin D",
              "TotalSumGS D",
              "TotalMengeGS D",
              "Checkprotocol T",
              "Kassenbestand D"});
    t << ddl(e, QStringLiteral("TBL_BESTELLUNGEN"), QStringLiteral("ID"),
             {"Rechnungsnr T",
              "PersonalID T",
              "Datum DT",
              "Artikel T",
              "Summe D",
              "Gegeben D",
              "Bezahlt B DEFAULT 0",
              "Cashmode T",
              "KUNDENID L DEFAULT 0",
              "KUNDENLAID L DEFAULT 0",
              "KundenText T",
              "aStorno I DEFAULT 0",
              "KundenRabatt D DEFAULT 0",
              "ZWSRabatt D DEFAULT 0",
              "KassenID T",
              "sAbholdatum T",
              "CASHNr I DEFAULT 0",
              "Zabschlag L DEFAULT 0",
              "Eingabe B DEFAULT 0",
              "Ausgabe B DEFAULT 0",
              "Checkprotocol T",
              "BON_START T",
              "BON_ENDE T",
              "TischText T",
              "TSE_TANR T",
              "TSE_TA_SIG T",
              "TSE_TA_SIGZ T",
              "TSE_TA_START T",
              "TSE_TA_ENDE T",
              "TSE_SERIAL T",
              "TSE_TA_PROCESSTYPE T",
              "TSE_TA_PROCESSDATA T"});
    t << ddl(e, QStringLiteral("TBL_VWAREN"), QStringLiteral("ID"),
             {"BonNr L",
              "PLU T",
              "PRODNAME T",
              "ProdNameZusatz T",
              "ProdPrice D",
              "PRODVOL D",
              "ProdTax D",
              "ProdTaxID I",
              "date DT",
              "KellnerID T",
              "Storno I DEFAULT 0",
              "StornoMenge D DEFAULT 0",
              "StornoID I DEFAULT 0",
              "CatID I DEFAULT 0",
              "ArtRabatt D DEFAULT 0",
              "KundenRabatt D DEFAULT 0",
              "ZWSRabatt D DEFAULT 0",
              "prodEAN T",
              "Option1 T",
              "OPTION2 T",
              "ProdSerienNr T",
              "Leergut L DEFAULT 0",
              "KassenID T",
              "Cashmethode T",
              "Checkprotocol T",
              "Taxzeichen T",
              "TaxKey T",
              "Taxkonto T",
              "Taxgegenkonto T"});
    t << ddl(e, QStringLiteral("tbl_BonNr"), QString(), {"BonNr T", "Date DT"});
    t << ddl(e, QStringLiteral("tbl_leergut"), QStringLiteral("ID"),
             {"Pf_ID L", "Pf_name T", "Lg_preis D", "Lg_menge D", "Lg_abgabe L DEFAULT 0",
              "Lg_abgabe_datum DT", "Lg_lieferant_id L DEFAULT 0"});
    t << ddl(e, QStringLiteral("tbl_leergutTemp"), QStringLiteral("ID"),
             {"Pf_ID L", "Pf_name T", "Lg_preis D", "Lg_menge D"});
    t << ddl(e, QStringLiteral("tbl_artikel"), QStringLiteral("ID"),
             {"Name T", "Preis D", "bestand D DEFAULT 0", "setArtikel I DEFAULT 0",
              "CatID I DEFAULT 0", "Tax D", "TaxID I", "EAN T", "Leergut L DEFAULT 0"});
    t << ddl(e, QStringLiteral("TBL_ARTIKELSET"), QStringLiteral("ID"),
             {"aID L", "aSetID L", "aMenge D"});
    t << ddl(e, QStringLiteral("TBL_OPTIONTYPE"), QStringLiteral("ID"), {"OT_Text T"});
    t << ddl(e, QStringLiteral("TBL_KUNDEN"), QStringLiteral("KID"),
             {"KNUMMER T", "KFIRMA T", "KNAME T", "KSTRASSE T", "KPLZ T", "KORT T", "KPHONE T"});
    t << ddl(e, QStringLiteral("tbl_lieferanten"), QStringLiteral("LieferantenID"),
             {"Firma T", "Kontaktperson T", "STRASSE T", "PLZ T", "ORT T", "LAND T", "Telefon T",
              "Telefax T", "Email T", "USID T", "Steuernummer T", "KundenNr T",
              "aktiv I DEFAULT 1"});
    t << ddl(e, QStringLiteral("Stamm_Orte"), QString(),
             {"Z_KASSE_ID T", "Z_ERSTELLUNG T", "Z_NR L", "LOC_NAME T", "LOC_STRASSE T",
              "LOC_PLZ T", "LOC_ORT T", "LOC_LAND T", "LOC_USTID T"});
    t << ddl(e, QStringLiteral("Stamm_Agenturen"), QString(),
             {"Z_KASSE_ID T", "Z_ERSTELLUNG T", "Z_NR L", "AGENTUR_ID L", "AGENTUR_NAME T",
              "AGENTUR_STRASSE T", "AGENTUR_PLZ T", "AGENTUR_ORT T", "AGENTUR_LAND T",
              "AGENTUR_STNR T", "AGENTUR_USTID T"});
    // Fiscal journal tables: kept so statements that address them run; nothing writes rows.
    t << ddl(e, QStringLiteral("Bonkopf"), QString(),
             {"Z_KASSE_ID T", "Z_ERSTELLUNG T", "Z_NR L", "BON_ID T", "BON_NR T", "BON_TYP T",
              "BON_NAME T", "BON_START T", "BON_ENDE T", "BON_STORNO T", "BEDIENER_ID T",
              "UMS_BRUTTO D"});
    t << ddl(e, QStringLiteral("Bonpos"), QString(),
             {"Z_KASSE_ID T", "Z_ERSTELLUNG T", "Z_NR L", "BON_ID T", "POS_ZEILE T",
              "ARTIKELTEXT T", "MENGE D", "P_STORNO T", "STK_BR D"});
    return t;
}

QStringList Schema::protocolTables(Engine e) {
    return {ddl(e, QStringLiteral("TBL_AUSWERTUNG"), QStringLiteral("ID"),
                {"Datum T", "Aktion T", "Checkprotocol T"})};
}

bool Schema::hasBusinessSchema(const QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QODBC")) {
        // Asked of the catalogue: a failing probe would fill every log with driver warnings.
        return Sql::scalar(db,
                           QStringLiteral("SELECT Count(*) FROM information_schema.tables WHERE "
                                          "table_schema = current_schema() AND "
                                          "lower(table_name) = ?"),
                           {QStringLiteral("tbl_config")}, 0)
                   .toInt() > 0;
    }
    bool ok = false;
    Sql::exec(db, QStringLiteral("SELECT Count(*) FROM TBL_CONFIG"), {}, &ok);
    return ok;
}

namespace {
QStringList existingColumns(const QSqlDatabase& db, Schema::Engine engine, const QString& table) {
    QStringList names;
    bool ok = false;
    QSqlQuery q =
        engine == Schema::Engine::SQLite
            ? Sql::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}, &ok)
            : Sql::exec(db,
                        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                       "table_schema = current_schema() AND "
                                       "lower(table_name) = lower(?)"),
                        {table}, &ok);
    while (ok && q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// A database made by an older version keeps its tables (CREATE TABLE IF NOT EXISTS leaves them
// alone), so columns added since are added here, with their defaults.
bool addMissingColumns(QSqlDatabase& db, Schema::Engine engine, const QStringList& statements) {
    static const QRegularExpression create(
        QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\w+) \\((.*)\\)$"));
    for (const QString& statement : statements) {
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch())
            continue;
        const QString table = m.captured(1);
        const QStringList existing = existingColumns(db, engine, table);
        for (const QString& column : m.captured(2).split(QStringLiteral(", "))) {
            const QString name = column.section(QLatin1Char(' '), 0, 0).toLower();
            if (existing.contains(name) || column.contains(QLatin1String("PRIMARY KEY")))
                continue;
            bool ok = false;
            Sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column), {},
                      &ok);
            if (!ok)
                return false;
        }
    }
    return true;
}
} // namespace

namespace {
QStringList businessIndexes() {
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_temp_bon ON TBL_TEMP (tpBonID, tpKellnerID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_vwaren_bon ON TBL_VWAREN (BonNr)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_best_nr ON TBL_BESTELLUNGEN (Rechnungsnr)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ix_best_z ON TBL_BESTELLUNGEN (Zabschlag, Datum)"),
        // The empties stock per deposit kind, read from the index alone.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ix_leergut_pf_menge ON tbl_leergut (Pf_ID, Lg_menge)"),
        // The X report: one operator's unclosed receipts, and the receipts of a period.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ix_best_z_op ON TBL_BESTELLUNGEN (Zabschlag, PersonalID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_best_datum ON TBL_BESTELLUNGEN (Datum)")};
}

// A fingerprint of every table and index statement. A database that carries the current one
// has nothing to create, so opening it runs no DDL: on PostgreSQL even CREATE INDEX IF NOT
// EXISTS takes a table lock, which made a starting register wait for (or deadlock with)
// registers that were booking.
QString layoutFingerprint(Schema::Engine engine) {
    const QStringList all = Schema::businessTables(engine) + businessIndexes();
    return QString::fromLatin1(
        QCryptographicHash::hash(all.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

const QString kLayoutSetting = QStringLiteral("SchemaLayout");
} // namespace

bool Schema::createBusiness(QSqlDatabase& db, Engine engine) {
    const bool fresh = !hasBusinessSchema(db);
    const QString fingerprint = layoutFingerprint(engine);
    if (!fresh && Sql::scalar(db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"),
                              {kLayoutSetting})
                          .toString() == fingerprint)
        return true;
    if (!db.transaction())
        return false;
    const QStringList tables = businessTables(engine);
    bool ok = Sql::execAll(db, tables) && (fresh || addMissingColumns(db, engine, tables)) &&
              Sql::execAll(db, businessIndexes());
    if (ok && fresh)
        ok = FirstStartData::insert(db);
    if (ok) {
        Sql::exec(db, QStringLiteral("DELETE FROM TBL_CONFIG WHERE Setting = ?"), {kLayoutSetting},
                  &ok);
        ok = ok && Sql::insertRow(db, QStringLiteral("TBL_CONFIG"),
                                  {{QStringLiteral("Setting"), kLayoutSetting},
                                   {QStringLiteral("Value"), fingerprint}});
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool Schema::createProtocol(QSqlDatabase& db, Engine engine) {
    return Sql::execAll(db, protocolTables(engine));
}
