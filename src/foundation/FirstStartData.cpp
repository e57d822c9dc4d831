/*
 * Fills an empty business database with its starting rows and later supplies the hash a shipped
 * sign-on code has in it. The insertions run one after another and stop at the first failure,
 * which comes back as false; rows written before it are not removed here, so undoing them is up to
 * the caller. Both halves meet in TBL_CONFIG: creating an operator leaves the hash of its code
 * there, and the later lookup reads that row instead of hashing again.
 */
#include "foundation/FirstStartData.h"

#include "foundation/OperatorCode.h"
#include "foundation/Schema.h"
#include "foundation/Sql.h"

namespace {
// Writer and reader of a kept hash both build its name here, so operator 2 gives "FirstStartHash2"
// on either side. With another form, existing databases would no longer find their rows and would
// compute the hash again.
QString hashSetting(const QString& operatorId) {
    return QStringLiteral("FirstStartHash") + operatorId;
}

// The id only names the TBL_CONFIG row and is not written to TBL_PERSONAL, so it has to equal the
// key that table will assign: the calls must come in the order 1, 2, 3.
bool addOperator(QSqlDatabase& db, const QByteArray& salt, int id, const QString& name,
                 const QString& code, int status, int training, bool allRights) {
    // The table is new, so the keys come out as 1, 2, 3 in insertion order on every engine.
    const QString hash = OperatorCode::hash(code, salt);
    // The same hash text goes into both tables, so an operator's password still equals the kept
    // value until it is changed.
    if (!Sql::insertRow(db, QStringLiteral("TBL_CONFIG"),
                        {{QStringLiteral("Setting"), hashSetting(QString::number(id))},
                         {QStringLiteral("Value"), hash}}))
        return false;
    Sql::Columns c = {{QStringLiteral("UserName"), name},
                      {QStringLiteral("Login"), name},
                      {QStringLiteral("Password"), hash},
                      {QStringLiteral("aktiv"), 1},
                      {QStringLiteral("Status"), status},
                      {QStringLiteral("LoginKasse"), QStringLiteral("0")},
                      {QStringLiteral("TrainingMode"), training},
                      {QStringLiteral("Rabatt"), allRights ? 1 : 0}};
    // Fills UserSetting1 to UserSetting21; an operator without all rights gets three ones and
    // eighteen zeros.
    for (int i = 1; i <= 21; ++i) {
        // Cashiers may change quantities (9), open the office (7) and reprint (16).
        const bool granted = allRights || i == 7 || i == 9 || i == 16;
        c.append({QStringLiteral("UserSetting%1").arg(i), granted ? 1 : 0});
    }
    return Sql::insertRow(db, QStringLiteral("TBL_PERSONAL"), c);
}
} // namespace

QString FirstStartData::shippedCodeHash(const QSqlDatabase& db, const QString& operatorId,
                                        const QString& code) {
    const QString kept =
        Sql::scalar(db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"),
                    {hashSetting(operatorId)})
            .toString();
    // A missing row and an empty value both arrive here as empty text and lead to a new
    // computation.
    if (!kept.isEmpty())
        return kept;
    // A database made before the hashes were kept: computed now, kept for the next start.
    const QString hash = OperatorCode::hashFor(db, code);
    // The outcome of this insertion is not passed on: if it fails, the caller still gets the right
    // hash and the next call computes it again.
    Sql::insertRow(
        db, QStringLiteral("TBL_CONFIG"),
        {{QStringLiteral("Setting"), hashSetting(operatorId)}, {QStringLiteral("Value"), hash}});
    return hash;
}

bool FirstStartData::insert(QSqlDatabase& db) {
    bool ok = Sql::insertRow(db, QStringLiteral("TBL_CONFIG"),
                             {{QStringLiteral("Setting"), QStringLiteral("version")},
                              {QStringLiteral("Value"), Schema::kVersion}});
    // Fetched once and shared by the three operators, whose hashes therefore differ only through
    // their codes.
    const QByteArray salt = OperatorCode::salt(db);
    ok = ok && addOperator(db, salt, 1, QStringLiteral("Chef"), kAdminCode, 1, 0, true);
    ok = ok && addOperator(db, salt, 2, QStringLiteral("Kasse"), kCashierCode, 0, 0, false);
    ok = ok && addOperator(db, salt, 3, QStringLiteral("Training"), kTrainingCode, 0, 1, false);

    struct Rate {
        double tax;
        int key;
        const char* name;
        const char* taxKey;
        const char* account;
        const char* contra;
    };
    // Only the first two rates carry a tax key and accounts; the others store empty texts. The
    // names hold umlauts and are read as UTF-8, while the plain digits of the other texts fit
    // Latin-1.
    const Rate rates[] = {{19.0, 1, "Regelsteuersatz 19 %", "3", "8400", "1776"},
                          {7.0, 2, "Ermäßigt 7 %", "2", "8300", "1771"},
                          {10.7, 3, "Durchschnittsatz 10,7 %", "", "", ""},
                          {5.5, 4, "Durchschnittsatz 5,5 %", "", "", ""},
                          {0.0, 5, "Nicht steuerbar 0 %", "", "", ""}};
    for (const Rate& r : rates)
        ok = ok &&
             Sql::insertRow(db, QStringLiteral("TBL_TAX"),
                            {{QStringLiteral("Tax"), r.tax},
                             {QStringLiteral("UST_SCHLUESSEL"), r.key},
                             {QStringLiteral("bez"), QString::fromUtf8(r.name)},
                             {QStringLiteral("TaxKey"), QString::fromLatin1(r.taxKey)},
                             {QStringLiteral("Taxkonto"), QString::fromLatin1(r.account)},
                             {QStringLiteral("Taxgegenkonto"), QString::fromLatin1(r.contra)}});

    struct Kind {
        const char* name;
        double price;
    };
    const Kind kinds[] = {{"Mehrweg 0,08", 0.08},
                          {"Mehrweg 0,15", 0.15},
                          {"Einweg 0,25", 0.25},
                          {"Kasten 1,50", 1.50},
                          {"Kasten 3,10", 3.10}};
    // Every kind is stored with 19.0 and 1, the same pair as rate and key of the first tax row
    // above, so a change there has to be repeated here.
    for (const Kind& k : kinds)
        ok = ok && Sql::insertRow(db, QStringLiteral("TBL_PFAND"),
                                  {{QStringLiteral("Pf_name"), QString::fromUtf8(k.name)},
                                   {QStringLiteral("Pf_preis"), k.price},
                                   {QStringLiteral("Pf_Tax"), 19.0},
                                   {QStringLiteral("Pf_TaxID"), 1}});

    ok = ok && Sql::insertRow(db, QStringLiteral("TBL_CODE"),
                              {{QStringLiteral("EAN_TYPE"), 6},
                               {QStringLiteral("EAN_CPREFIX"), kVoucherPrefix},
                               {QStringLiteral("EAN_BEZ"), QStringLiteral("Leergut-Bon")},
                               {QStringLiteral("EAN_KZTAX"), 0},
                               {QStringLiteral("EAN_PRICE"), 1},
                               {QStringLiteral("EAN_VDZ"), 0}});
    ok = ok && Sql::insertRow(db, QStringLiteral("TBL_ZAHLUNG"),
                              {{QStringLiteral("ZMNAME"), QStringLiteral("Bar")},
                               {QStringLiteral("ZMTEXT"), QStringLiteral("Bar")},
                               {QStringLiteral("ZMAKTIV"), 1},
                               {QStringLiteral("ZMBAR"), 1},
                               {QStringLiteral("ZMDRAWER"), 1},
                               {QStringLiteral("ZMMESSAGE"), QString()},
                               {QStringLiteral("ZAHLART_TYP"), QStringLiteral("Bar")}});
    return ok;
}
