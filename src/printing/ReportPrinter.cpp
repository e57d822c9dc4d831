/*
 * Builds three kinds of receipt-printer documents as byte arrays and hands each to one common send
 * step. The two tables turn their rows into text lines, while the voucher copy reads its record
 * from the main database. The Print calls build the whole document before send looks up the
 * printer name, so a missing printer is noticed only afterwards. Control codes come from printer
 * slot 1 in all three documents, whereas the target is the name stored under the given key of
 * section DRUCKER.
 */
#include "printing/ReportPrinter.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/LineWidth.h"
#include "printing/PrinterSlot.h"
#include "printing/RawDocument.h"
#include "printing/ReadTextFile.h"
#include "printing/ReceiptLayout.h"
#include "printing/SendRawJob.h"
#include "receipts/GiftVoucherStore.h"

namespace {
const QString kReportHeaderFile = QStringLiteral("data\\allbeleg_header.ini");

// Leading blanks removed, as the header files are printed.
QString leftTrimmed(const QString& text) {
    // Only blanks are skipped, so leading tabs or line breaks survive; a text of nothing but
    // blanks becomes empty.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

struct Column {
    int width = -1; // -1: not usable, the cell is left out
    bool left = false;
};

// Takes the last character of each entry as the alignment and the rest as the width: "25l|8r"
// gives 25 left and 8 right. The letter is therefore required, since "12" would be read as width
// 1, right-aligned.
QList<Column> parseColumns(const QString& columnLayout) {
    QList<Column> columns;
    for (const QString& entry : columnLayout.split(QLatin1Char('|'))) {
        Column c;
        if (!entry.isEmpty()) {
            bool ok = false;
            const int w = entry.left(entry.size() - 1).trimmed().toInt(&ok);
            if (ok && w >= 0) {
                c.width = LineWidth::clamp(w);
                c.left = entry.back() == QLatin1Char('l');
            }
        }
        // Unusable entries are added too, with width -1, so that list positions keep matching cell
        // positions: in "25l||8r" the third cell still gets the 8.
        columns.append(c);
    }
    return columns;
}
} // namespace

QString ReportPrinter::statisticsLine(const ReportRow& row) {
    // The result is 28 characters either way, cut from 28 on and padded below, so the first
    // printed cell starts at the same position in each row.
    QString line = row.text.size() > 27 ? row.text.left(28) : row.text.leftJustified(28);
    for (const QString& cell : row.cells) {
        // An empty cell takes no room, so the cells after it move 13 characters to the left; a
        // caller that needs a gap passes a blank instead.
        if (cell.isEmpty())
            continue;
        // A 12-character cell gets one leading blank. From 13 on nothing is padded or cut, and
        // each character beyond 13 pushes the rest of the line to the right.
        line += cell.size() > 12 ? cell : cell.rightJustified(13);
    }
    return line;
}

QString ReportPrinter::columnLine(const ReportRow& row, const QString& columnLayout) {
    const QList<Column> columns = parseColumns(columnLayout);
    QString line;
    for (int i = 0; i < row.cells.size(); ++i) {
        // Past the end of the layout value(i) gives a default Column with width -1, so surplus
        // cells are dropped instead of being read out of range.
        const Column c = columns.value(i);
        if (c.width < 0)
            continue;
        const QString& text = row.cells.at(i);
        // A text as wide as its column fills it without a gap to the next one, so the widths in
        // the layout have to include the spacing.
        if (text.size() >= c.width)
            line += text.left(c.width);
        else
            line += c.left ? text.leftJustified(c.width) : text.rightJustified(c.width);
    }
    return line;
}

QString ReportPrinter::reportHeader() const {
    return leftTrimmed(ReadTextFile(m_session.home, kReportHeaderFile));
}

QByteArray ReportPrinter::statisticsDocument(const QString& title, const ReportRows& rows,
                                             int printMode) {
    SettingsStore& settings = *m_session.settings;
    const PrinterSlot slot = LoadPrinterSlot(settings, 1);
    RawDocument doc(slot, CharSubstitutions::fromSettings(settings), m_session.trainingMode);
    doc.frameStart();
    doc.banner();
    // The report header belongs to the title block here: an empty title leaves out both, unlike
    // the column document, which prints the header regardless.
    if (!title.isEmpty()) {
        doc.printMode(0);
        doc.align(0);
        doc.escCodes('!', slot.titleFont);
        doc.appendLineLf(reportHeader());
        doc.feed(1);
        doc.appendLineLf(title);
        doc.printMode(0);
        doc.feed(1);
    }
    doc.align(0);
    doc.printMode(printMode);
    doc.banner();
    for (const ReportRow& row : rows)
        doc.appendLineLf(statisticsLine(row));
    doc.banner();
    doc.printMode(0);
    doc.frameEnd();
    return doc.bytes();
}

QByteArray ReportPrinter::columnDocument(const QString& title, const ReportRows& rows,
                                         int printMode, const QString& columnLayout) {
    SettingsStore& settings = *m_session.settings;
    const PrinterSlot slot = LoadPrinterSlot(settings, 1);
    RawDocument doc(slot, CharSubstitutions::fromSettings(settings), m_session.trainingMode);
    doc.banner();
    doc.frameStart();
    doc.printMode(0);
    doc.align(0);
    doc.escCodes('!', slot.titleFont);
    doc.appendLineLf(reportHeader());
    doc.feed(1);
    if (!title.isEmpty()) {
        doc.printMode(0);
        doc.align(0);
        doc.escCodes('!', slot.titleFont);
        doc.appendLineLf(title);
        doc.feed(1);
        doc.printMode(0);
        doc.feed(1);
    }
    doc.banner();
    doc.align(0);
    doc.printMode(printMode);
    for (const ReportRow& row : rows)
        doc.appendLineLf(columnLine(row, columnLayout));
    doc.banner();
    doc.printMode(0);
    doc.frameEnd();
    return doc.bytes();
}

QByteArray ReportPrinter::voucherDocument(qint64 voucherId) {
    SettingsStore& settings = *m_session.settings;
    // Stays empty when there is no open main database as well as when no voucher is found; both
    // lead to a default GiftVoucher, so the document is still built and the caller gets no error.
    std::optional<GiftVoucher> voucher;
    if (m_session.database && m_session.database->isMainOpen())
        voucher = GiftVoucherStore(m_session.database->main()).byId(voucherId);
    const GiftVoucher v = voucher.value_or(GiftVoucher{});
    const PrinterSlot slot = LoadPrinterSlot(settings, 1);
    const ReceiptLayout layout = ReceiptLayout::load(settings);
    const QString currency =
        settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("smCurrency"));
    const int width = LineWidth::fromSetting(layout.width, 0);
    RawDocument doc(slot, CharSubstitutions::fromSettings(settings), m_session.trainingMode);
    auto separator = [&](QChar c) { doc.appendLine(QString(width, c)); };

    doc.frameStart();
    doc.logo();
    doc.align(AlignmentByte(layout.headerPosition));
    doc.escDecimal('!', layout.headerFont);
    doc.appendLine(leftTrimmed(ReadTextFile(m_session.home, layout.headerFile)));
    doc.printMode(0);

    doc.align(0);
    doc.escCodes('!', slot.titleFont);
    doc.feed(1);
    doc.appendLine(QStringLiteral(" Gutschein: ") + v.name);
    doc.printMode(0);
    separator(QLatin1Char('-'));

    doc.align(0);
    doc.escDecimal('!', layout.inhaltFont);
    doc.align(1);
    doc.feed(1);
    doc.printMode(0);
    doc.escCodes('!', slot.titleFont);
    doc.appendLine(QStringLiteral(" Wert: ") + Money::formatCents(v.priceCents) + QLatin1Char(' ') +
                   currency);
    doc.feed(1);
    doc.printMode(0);

    if (!v.text.isEmpty()) {
        separator(QLatin1Char('='));
        doc.appendLine(v.text);
        doc.printMode(0);
        separator(QLatin1Char('='));
    }
    if (!v.description.isEmpty()) {
        separator(QLatin1Char('-'));
        doc.appendLine(v.description);
        doc.printMode(0);
        separator(QLatin1Char('='));
    }
    // One bound is enough: with only validTo set the line holds just the " bis " part, and with
    // neither the whole block is left out.
    if (!v.validFrom.isEmpty() || !v.validTo.isEmpty()) {
        doc.appendLine(QStringLiteral("Gutschein gültig:"));
        QString validity;
        if (!v.validFrom.isEmpty())
            validity += QStringLiteral(" von ") + v.validFrom;
        if (!v.validTo.isEmpty())
            validity += QStringLiteral(" bis ") + v.validTo;
        doc.appendLine(validity);
        doc.printMode(0);
        separator(QLatin1Char('='));
    }
    doc.feed(1);
    doc.feed(1);
    separator(QLatin1Char('-'));

    // EAN-13 of the voucher code as stored (the printer adds the check digit).
    doc.align(1);
    doc.ean13(120, 0, v.code.toLatin1());

    doc.printMode(0);
    doc.feed(1);
    doc.feed(2);
    // This is the moment of the copy, not a date of the voucher; the session's clock takes
    // precedence over the system time.
    const QDateTime now = m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime();
    doc.appendLine(QStringLiteral("Datum: ") + DateFormats::display(now));
    doc.feed(2);
    doc.appendCodes(slot.cutter);
    return doc.bytes();
}

// reportBlankName decides only which message a blank name produces: true shows the "kein
// Bondrucker" text, false falls through to "Drucker wurde nicht erkannt.". The outcome is
// NoPrinter in both cases, and without a prompt service it is returned with no message.
ReportPrinter::Outcome ReportPrinter::send(const QString& printerKey, const QByteArray& document,
                                           bool reportBlankName) {
    const QString printer =
        m_session.settings->readConfigValue(QStringLiteral("DRUCKER"), printerKey).trimmed();
    if (printer.isEmpty() && reportBlankName) {
        if (m_session.prompts)
            m_session.prompts->inform(QStringLiteral("Drucker"),
                                      QStringLiteral("Es wurde kein Bondrucker installiert.\n"
                                                     "Druck nicht möglich!"),
                                      PromptService::Icon::Warning);
        return Outcome::NoPrinter;
    }
    // The blank test comes first so that SendRawJob is not called without a name. As both failures
    // share this message, the name is tested again below to choose the outcome.
    if (printer.isEmpty() || !SendRawJob(printer, document)) {
        if (m_session.prompts)
            m_session.prompts->inform(QStringLiteral("Drucker"),
                                      QStringLiteral("Drucker wurde nicht erkannt."),
                                      PromptService::Icon::Warning);
        return printer.isEmpty() ? Outcome::NoPrinter : Outcome::NotRecognized;
    }
    return Outcome::Printed;
}

ReportPrinter::Outcome ReportPrinter::PrintStatisticsReport(const QString& title,
                                                            const ReportRows& rows,
                                                            const QString& printerKey,
                                                            int printMode) {
    return send(printerKey, statisticsDocument(title, rows, printMode), true);
}

ReportPrinter::Outcome ReportPrinter::PrintColumnReport(const QString& title,
                                                        const ReportRows& rows,
                                                        const QString& printerKey, int printMode,
                                                        const QString& columnLayout) {
    return send(printerKey, columnDocument(title, rows, printMode, columnLayout), true);
}

ReportPrinter::Outcome ReportPrinter::PrintVoucherCopy(qint64 voucherId) {
    return send(QStringLiteral("BonPrinter"), voucherDocument(voucherId), false);
}
