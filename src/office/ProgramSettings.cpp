/*
 * Keeps the look and company settings in memory between load() and one of two separate saves,
 * saveLook() and saveCompany(). Each save validates its values, collects them as section, key and
 * value entries, has checkEntries() accept the whole list, writes it, adds a protocol entry and
 * commits the configuration. The company save also replaces the header files and the database rows
 * before that commit. Every step runs only if the one before it succeeded, and finish() turns the
 * final flag into the message and the outcome.
 */
#include "office/ProgramSettings.h"

#include "foundation/CleanSqlText.h"
#include "foundation/Cp1252.h"
#include "foundation/Database.h"
#include "foundation/FileUtil.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "receipts/RegisterFigures.h"

#include <QCoreApplication>

namespace {
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kProgramm = QStringLiteral("PROGRAMM");
const QString kFirma = QStringLiteral("FIRMA");
const QString kOrder = QStringLiteral("ORDER");
const QString kBon = QStringLiteral("BON");
const QString kTitle = QStringLiteral("Einstellungen");

using F = ProgramSettings::Field;
// The fields of each header line (line 4 holds two).
const QList<QList<F>> kLines = {{F::Firma},    {F::Inhaber}, {F::Strasse}, {F::Plz, F::Ort},
                                {F::Land},     {F::Telefon}, {F::Fax},     {F::Email},
                                {F::Steuernr}, {F::UstId}};

// Spaces around the number are accepted, so " 12 " passes. "0", "-3", "2.5", an empty text and a
// number too large for an int all fail.
bool isWholeNumberFrom1(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1;
}

// Lets the office repaint between the longer steps of a save.
void letWindowsRun() {
    // Pending events, clicks and key presses among them, are handled inside this call, so other
    // code of the window can run before it returns.
    QCoreApplication::processEvents();
}
} // namespace

ProgramSettings::ProgramSettings(Session& session) : m_session(session) {}

QString ProgramSettings::keyOf(Field f) {
    // The enum value is the index, so this order must follow Field exactly: Plz is 3 and picks
    // "PLZ", Steuernr is 10 and picks the last entry.
    static const char* const keys[kFieldCount] = {"Firma", "Inhaber", "Strasse", "PLZ",
                                                  "Ort",   "Land",    "Telefon", "Fax",
                                                  "Email", "UstId",   "Steuernr"};
    return QLatin1String(keys[f]);
}

// Inhaber, Telefon, Fax and Email fall through to the default and may stay empty. A field added to
// the enum is optional until it is listed here.
bool ProgramSettings::isMandatory(Field f) {
    switch (f) {
    case Firma:
    case Strasse:
    case Plz:
    case Ort:
    case Land:
    case UstId:
    case Steuernr:
        return true;
    default:
        return false;
    }
}

// Replaces whatever look() and company() held, so edits that were not saved are lost.
void ProgramSettings::load() {
    SettingsStore& s = *m_session.settings;
    m_look.programColour = s.readConfigValue(kGlobal, QStringLiteral("Programcolor"));
    m_look.background = s.readConfigValue(kGlobal, QStringLiteral("Background"));
    m_look.screenResolution = s.readConfigValue(kProgramm, QStringLiteral("screenresolution"));
    m_look.columns = s.readConfigValue(kProgramm, QStringLiteral("ArtTasteSpalten"));
    m_look.rows = s.readConfigValue(kProgramm, QStringLiteral("ArtTasteZeilen"));
    m_look.buttonFont = s.readConfigValue(kProgramm, QStringLiteral("KassenBtnFont"));
    m_look.textFont = s.readConfigValue(kProgramm, QStringLiteral("KassenTextFont"));
    // Only "smCurrency" is read back; saveLook() writes the same value to "Currency".
    m_look.currency = s.readConfigValue(kGlobal, QStringLiteral("smCurrency"));
    for (int f = 0; f < kFieldCount; ++f)
        m_company.values[static_cast<size_t>(f)] =
            s.readConfigValue(kFirma, keyOf(static_cast<Field>(f)));
    applyCheckData(s.readConfigValue(kFirma, QStringLiteral("CheckData")), m_company);
}

void ProgramSettings::applyCheckData(const QString& stored, Company& company) {
    // Missing flags (a shortened value) read as unchecked.
    const QStringList parts = stored.split(QLatin1Char('|'));
    for (int i = 0; i < kLineCount; ++i)
        company.checked[static_cast<size_t>(i)] =
            i < parts.size() && parts.at(i).trimmed() == QLatin1String("1");
}

// Writes the form applyCheckData() reads. With only Firma and Strasse checked the result is
// "1|0|1|0|0|0|0|0|0|0".
QString ProgramSettings::checkData(const Company& company) {
    QStringList parts;
    for (bool c : company.checked)
        parts << (c ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(QLatin1Char('|'));
}

QString ProgramSettings::headerText(const Company& company) {
    QString text;
    for (int i = 0; i < kLineCount; ++i) {
        if (!company.checked[static_cast<size_t>(i)])
            continue;
        QStringList parts;
        for (Field f : kLines.at(i))
            parts << company[f];
        // Each checked line after Firma starts with its line break, so a header without Firma
        // begins with one.
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += parts.join(QLatin1Char(' '));
    }
    return text;
}

// The first two names come from the settings and may be empty, which writeHeaderFiles() skips; the
// third is fixed.
QStringList ProgramSettings::headerFiles() {
    SettingsStore& s = *m_session.settings;
    return {s.readConfigValue(kBon, QStringLiteral("BonHeaderFile")),
            s.readConfigValue(kBon, QStringLiteral("BBelegHeaderFile")),
            QStringLiteral("data\\allbeleg_header.ini")};
}

// The icon depends on the text itself: only the exact success text gets the information icon.
// Without a prompt service the message is dropped and the caller has just the outcome.
void ProgramSettings::tell(const QString& text) {
    if (m_session.prompts)
        m_session.prompts->inform(kTitle, text,
                                  text == successText() ? PromptService::Icon::Information
                                                        : PromptService::Icon::Warning);
}

// An empty reason from refusal() means the list is accepted. The reason is shown here, so callers
// only return Invalid.
bool ProgramSettings::checkEntries(const QList<Entry>& entries) {
    const QString why = SettingsStore::refusal(entries);
    if (!why.isEmpty())
        tell(why);
    return why.isEmpty();
}

ProgramSettings::Outcome ProgramSettings::finish(bool ok) {
    tell(ok ? successText() : errorText());
    return ok ? Outcome::Saved : Outcome::Failed;
}

ProgramSettings::Outcome ProgramSettings::saveLook() {
    // The text font is not tested because it is only carried through from load().
    if (!isWholeNumberFrom1(m_look.columns) || !isWholeNumberFrom1(m_look.rows) ||
        !isWholeNumberFrom1(m_look.buttonFont)) {
        tell(correctText());
        return Outcome::Invalid;
    }
    // The three numbers are trimmed because the check above tolerates spaces: " 12" passes and is
    // stored as "12".
    const QList<Entry> entries = {
        {kGlobal, QStringLiteral("Programcolor"), m_look.programColour},
        {kGlobal, QStringLiteral("Background"), m_look.background},
        {kProgramm, QStringLiteral("screenresolution"), m_look.screenResolution},
        {kProgramm, QStringLiteral("ArtTasteSpalten"), m_look.columns.trimmed()},
        {kProgramm, QStringLiteral("ArtTasteZeilen"), m_look.rows.trimmed()},
        {kProgramm, QStringLiteral("KassenBtnFont"), m_look.buttonFont.trimmed()},
        {kProgramm, QStringLiteral("KassenTextFont"), m_look.textFont},
        {kGlobal, QStringLiteral("Currency"), m_look.currency},
        {kGlobal, QStringLiteral("smCurrency"), m_look.currency},
    };
    if (!checkEntries(entries))
        return Outcome::Invalid;
    bool ok = m_session.settings->writeConfigValues(entries);
    // The protocol entry is written only after the values were accepted by the store, and a failed
    // commit still turns the outcome into Failed.
    if (ok) {
        m_session.protocol->write(QStringLiteral("Einstellungen - Darstellung speichern"));
        ok = m_session.settings->commitConfig();
    }
    return finish(ok);
}

// The text is encoded once as Windows-1252 and every named file receives the same bytes. The first
// file that cannot be written ends the loop.
bool ProgramSettings::writeHeaderFiles(const QString& text) {
    const QByteArray bytes = Cp1252::encode(text);
    for (const QString& stored : headerFiles()) {
        if (stored.trimmed().isEmpty())
            continue; // no file named: nothing to replace
        // Replaced whole through a temporary file: a failed write keeps the old header.
        if (!FileUtil::writeFileAtomically(m_session.home.resolve(stored), bytes))
            return false;
    }
    return true;
}

// Each early return leaves without reaching commit(), so the changes count only when every
// statement has succeeded. Inhaber, Telefon, Fax and Email have no row here and live in the
// settings alone.
bool ProgramSettings::writeCompanyRows() {
    Database& database = *m_session.database;
    const QSqlDatabase db = database.main();
    const Company& c = m_company;
    WriteTransaction tx(database);
    if (!tx.isActive())
        return false;
    // The rows are updated; a database that lacks one (a new database has none) gets it, so
    // the company data is never dropped while the save reports success.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("F_NAME"), CleanSqlText(c[Firma])},
        {QStringLiteral("F_STRASSE"), CleanSqlText(c[Strasse])},
        {QStringLiteral("F_PLZ"), c[Plz]},
        {QStringLiteral("F_ORT"), c[Ort]},
        {QStringLiteral("F_LAND"), c[Land]},
        {QStringLiteral("F_STNR"), c[Steuernr]},
        {QStringLiteral("F_USTID"), c[UstId]},
    };
    bool ok = true;
    for (const auto& row : rows) {
        const QSqlQuery q =
            Sql::exec(db, QStringLiteral("UPDATE tbl_config SET Value = ? WHERE Setting = ?"),
                      {row.second, row.first}, &ok);
        // The row count is looked at only after a successful update; zero means the setting has no
        // row yet.
        if (ok && q.numRowsAffected() == 0)
            ok = Sql::insertRow(
                db, QStringLiteral("tbl_config"),
                {{QStringLiteral("Setting"), row.first}, {QStringLiteral("Value"), row.second}});
        if (!ok)
            return false;
    }
    letWindowsRun();
    // Deleting first means the old row need not be identified, and the insert below leaves exactly
    // one. Both belong to the same transaction as the rows above.
    Sql::exec(db, QStringLiteral("DELETE FROM Stamm_Orte"), {}, &ok);
    if (!ok)
        return false;
    const int zNumber = RegisterFigures::currentZNumber(db);
    ok = Sql::insertRow(db, QStringLiteral("Stamm_Orte"),
                        {{QStringLiteral("Z_KASSE_ID"), m_session.registerId},
                         {QStringLiteral("Z_ERSTELLUNG"), QString()},
                         {QStringLiteral("Z_NR"), zNumber},
                         {QStringLiteral("LOC_NAME"), CleanSqlText(c[Firma])},
                         {QStringLiteral("LOC_STRASSE"), CleanSqlText(c[Strasse])},
                         {QStringLiteral("LOC_PLZ"), c[Plz]},
                         {QStringLiteral("LOC_ORT"), c[Ort]},
                         {QStringLiteral("LOC_LAND"), c[Land]},
                         {QStringLiteral("LOC_USTID"), c[UstId]}});
    if (ok)
        m_session.zNumber = zNumber;
    // An insert that failed skips the commit.
    return ok && tx.commit();
}

ProgramSettings::Outcome ProgramSettings::saveCompany() {
    // Starts afresh so that fields filled since the last attempt are no longer reported.
    m_missing.clear();
    for (int f = 0; f < kFieldCount; ++f) {
        const Field field = static_cast<Field>(f);
        // A field holding only spaces counts as empty, though the value itself is stored as typed.
        if (isMandatory(field) && m_company[field].trimmed().isEmpty())
            m_missing << field;
    }
    if (!m_missing.isEmpty()) {
        tell(mandatoryText());
        return Outcome::Invalid;
    }

    QList<Entry> firma;
    for (int f = 0; f < kFieldCount; ++f)
        firma << Entry{kFirma, keyOf(static_cast<Field>(f)),
                       m_company.values[static_cast<size_t>(f)]};
    firma << Entry{kFirma, QStringLiteral("CheckData"), checkData(m_company)};
    QList<Entry> order;
    for (int i = 0; i < kLineCount; ++i)
        if (m_company.checked[static_cast<size_t>(i)])
            for (Field f : kLines.at(i))
                order << Entry{kOrder, keyOf(f), m_company[f]};
    // Both lists are checked together, so a refused ORDER entry also keeps the FIRMA entries from
    // being written.
    if (!checkEntries(firma + order))
        return Outcome::Invalid;

    SettingsStore& settings = *m_session.settings;
    // The && chain fixes the order: FIRMA values, header files, ORDER values. A failure skips the
    // rest, including the database step below.
    bool ok = settings.writeConfigValues(firma) && writeHeaderFiles(headerText(m_company)) &&
              settings.writeConfigValues(order);
    if (ok) {
        letWindowsRun();
        ok = writeCompanyRows();
    }
    // The configuration is committed last, once the database transaction has gone through.
    if (ok) {
        letWindowsRun();
        m_session.protocol->write(QStringLiteral("Einstellungen - Firmendaten speichern"));
        ok = m_session.settings->commitConfig();
    }
    return finish(ok);
}
