/*
 * Parses the period texts, has the model load the matching rows, and turns those rows into labels,
 * a printout, an export file or a receipt copy. search() and sortBy() both go through load(),
 * which drops the chosen line, so chooseLine() must be called again before reprintChosen() has
 * anything to print. The model holds rows, totals and the current query; this class keeps the sort
 * state and the period texts.
 */
#include "office/CashJournal.h"

#include "foundation/Clock.h"
#include "foundation/Cp1252.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/PrinterSlot.h"
#include "printing/ReceiptLoader.h"
#include "printing/ReceiptPrinter.h"
#include "ui/WindowsColour.h"

#include <QSaveFile>

namespace {
QDateTime now(const Session& session) {
    return session.clock ? session.clock->now() : QDateTime::currentDateTime();
}

// A period text: "" leaves that end open; anything else must be a date (and time).
bool parsePeriod(const QString& text, QDateTime* out) {
    const QString t = text.trimmed();
    // An invalid QDateTime stands for an open end; the true result tells it apart from a text that
    // is no date.
    if (t.isEmpty()) {
        *out = QDateTime();
        return true;
    }
    *out = DateFormats::parseDisplay(t);
    return out->isValid();
}
} // namespace

CashJournal::CashJournal(Session& session)
    : m_session(session), m_model(session.database ? session.database->main() : QSqlDatabase()) {}

QColor CashJournal::markColour() {
    return WindowsColour::fromNumber(12632319);
}

QString CashJournal::defaultFrom() const {
    // On 1 March at 14:30 this gives the last day of February at 00:00:00.
    return DateFormats::display(QDateTime(now(m_session).date().addDays(-1), QTime(0, 0)));
}

QString CashJournal::defaultTo() const {
    return DateFormats::display(now(m_session));
}

CashJournal::Search CashJournal::search(const QString& fromText, const QString& toText,
                                        qint64 operatorId) {
    QDateTime from;
    QDateTime to;
    // Both tests come before any member is changed, so a refused search leaves the list, its texts
    // and the chosen line as they were.
    if (!parsePeriod(fromText, &from) || !parsePeriod(toText, &to))
        return Search::NotADate;
    // Only two given ends can be inverted; equal ones are allowed.
    if (from.isValid() && to.isValid() && from > to)
        return Search::Inverted;
    // None counts as not descending, so the list loads ascending, and the next sortBy() turns None
    // into Ascending. The sort column is kept from before.
    m_direction = Direction::None;
    m_fromText = fromText.trimmed();
    m_toText = toText.trimmed();
    return load(from, to, operatorId) ? Search::Loaded : Search::Failed;
}

void CashJournal::sortBy(int column) {
    m_sortColumn = column;
    // The direction toggles whichever column is clicked: after a search, a click on column 2 sorts
    // ascending and a following click on column 5 descending.
    m_direction =
        m_direction == Direction::Ascending ? Direction::Descending : Direction::Ascending;
    // This refers to the model's own query. load() copies the three values into a new Query before
    // it calls the model, so they are read before the model can replace them.
    const CashJournalModel::Query& q = m_model.query();
    load(q.from, q.to, q.operatorId);
}

bool CashJournal::load(const QDateTime& from, const QDateTime& to, qint64 operatorId) {
    // The choice belongs to a row of the old list, so it is dropped even when the new load fails.
    m_chosen = {};
    CashJournalModel::Query q;
    q.from = from;
    q.to = to;
    q.operatorId = operatorId;
    q.sortColumn = m_sortColumn;
    q.descending = descending();
    return m_model.load(q);
}

QString CashJournal::currency() const {
    // Read afresh for each label; without settings the label ends in a blank.
    return m_session.settings ? m_session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                                                    QStringLiteral("smCurrency"))
                              : QString();
}

QString CashJournal::statusText() const {
    return QStringLiteral(" von ") + m_fromText + QStringLiteral(" bis ") + m_toText;
}

QString CashJournal::grossLabel() const {
    return QStringLiteral("Gesamt: ") + Money::formatCents(m_model.totals().grossCents) +
           QLatin1Char(' ') + currency();
}

QString CashJournal::taxLabel() const {
    return QStringLiteral("inkl. Mwst ") + Money::formatCents(m_model.totals().taxCents) +
           QLatin1Char(' ') + currency();
}

QString CashJournal::netLabel() const {
    return QStringLiteral("ohne MwSt.: ") + Money::formatCents(m_model.totals().netCents()) +
           QLatin1Char(' ') + currency();
}

QString CashJournal::footer() const {
    const QString gap(5, QLatin1Char(' '));
    return grossLabel() + gap + taxLabel() + gap + netLabel();
}

QString CashJournal::printTitle() const {
    return QStringLiteral("Kassenjournal von ") + m_fromText + QStringLiteral(" bis ") + m_toText;
}

QStringList CashJournal::printHeadings() const {
    // ReceiptKey serves as the number of columns to keep, so it and the columns after it stay off
    // the paper. printRows() cuts at the same place to keep headings and cells aligned.
    return CashJournalModel::headings().mid(0, CashJournalModel::ReceiptKey);
}

QList<QStringList> CashJournal::printRows() {
    // Must come before the row count is used, or rows not yet fetched would be left out.
    m_model.fetchAll();
    QList<QStringList> rows;
    rows.reserve(m_model.rowCount());
    for (int r = 0; r < m_model.rowCount(); ++r)
        rows << m_model.rowTexts(r).mid(0, CashJournalModel::ReceiptKey);
    return rows;
}

QString CashJournal::csvField(const QString& text) {
    static const QString special = QStringLiteral(";\"\r\n");
    bool quote = false;
    for (const QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too: a;"b" becomes "a;""b""".
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QByteArray CashJournal::exportBytes() {
    m_model.fetchAll();
    QString out;
    const auto line = [&out](const QStringList& fields) {
        // The separator follows the last field as well, so each line ends in ";" before its CR LF.
        for (const QString& f : fields)
            out += csvField(f) + QLatin1Char(';');
        out += QStringLiteral("\r\n");
    };
    line(CashJournalModel::headings());
    for (int r = 0; r < m_model.rowCount(); ++r)
        line(m_model.rowTexts(r));
    return Cp1252::encode(out);
}

bool CashJournal::writeExport(const QString& path, QString* error) {
    QSaveFile file(path);
    const QByteArray bytes = exportBytes();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A short write
    // skips the commit, and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei '") + path +
                     QStringLiteral("' konnte nicht geschrieben werden.");
        return false;
    }
    return true;
}

void CashJournal::chooseLine(int row) {
    const QStringList texts = m_model.rowTexts(row);
    // A row that does not give the full set of texts clears the choice, which also keeps the
    // indexing below in range.
    if (texts.size() < CashJournalModel::ColumnCount) {
        m_chosen = {};
        return;
    }
    m_chosen.number = texts.at(CashJournalModel::Bonnr);
    m_chosen.key = texts.at(CashJournalModel::ReceiptKey);
    m_chosen.kind = texts.at(CashJournalModel::LineKind);
    m_chosen.registerId = m_model.registerOf(row);
}

int CashJournal::reprintChosen() {
    if (!hasChosenLine() || !m_session.database || !m_session.settings)
        return 0;
    // The receipt is found by its key whichever register booked it.
    const quint64 losses = m_session.database->losses();
    const ReceiptLoader loader(m_session.database->main(), m_chosen.registerId);
    const ReceiptHeadRecord stored = loader.loadReceiptHead(m_chosen.key, false);
    if (!stored.found)
        return 0;
    const LineList lines = loader.loadReceiptLines(stored.id);
    // Lines the database could not give make no copy.
    if (m_session.database->losses() != losses)
        return 0;
    const ReceiptHead head = ReceiptLoader::printHead(stored);
    int copies = 0;
    ReceiptPrinter printer(m_session);
    // A slot that does not print is not counted, and the remaining slots are still tried.
    for (int slot : RoutedSlots(*m_session.settings, ReceiptRoute::Office))
        if (printer.ReprintReceipt(head, lines, slot) == ReceiptPrinter::Outcome::Printed)
            ++copies;
    // Does not depend on copies: the entry is written even when no slot printed.
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Rechnungskopie drucken: ") + stored.number +
                                  QStringLiteral("| ") + stored.cashmode);
    return copies;
}
