/*
 * Composes a receipt as printer bytes and sends it to the printer of a numbered slot. The public
 * methods differ in their reprint flag and in how many slots they serve, and they all end in
 * print(), which opens the printer before buildDocument() gathers settings, texts and database
 * values. The order of calls on the RawDocument is the order on paper, and alignment and print
 * mode stay in force until the next change. Without an open main database a receipt can still be
 * built, but tax lines and looked-up names are missing.
 */
#include "printing/ReceiptPrinter.h"

#include "foundation/Cp1252.h"
#include "foundation/Database.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/RawDocument.h"
#include "printing/RawSink.h"
#include "printing/ReadTextFile.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptLineFormat.h"
#include "receipts/CustomerStore.h"
#include "receipts/OperatorStore.h"
#include "receipts/PaymentMethodStore.h"
#include "receipts/TaxRateStore.h"

#include <QCoreApplication>

namespace {
// Removes blanks only, not line breaks as trimmed() would, so empty lines at the top of the header
// text survive.
QString leftTrimSpaces(QString s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString rightTrimSpaces(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// Right-aligned in width characters; a longer text is printed whole, never cut.
QString rightAligned(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char(' '), false);
}

bool isBlank(const QString& s) {
    return s.trimmed().isEmpty();
}
} // namespace

// The entries start with a sum of 0 and are filled while the article lines are printed. Without a
// database the table is empty and the tax summary has only its heading.
QList<ReceiptPrinter::TaxEntry> ReceiptPrinter::taxTable() const {
    QList<TaxEntry> table;
    if (!m_session.database || !m_session.database->isMainOpen())
        return table;
    // Rates as the line list shows them ("19", "10,7"), so entries and rows compare as text.
    for (double rate : TaxRateStore(m_session.database->main()).distinctRates())
        table.append(TaxEntry{Money::formatNumber(rate, 6), rate, 0});
    return table;
}

// Gives the login name when the setting is "1", otherwise the ID itself. With the setting on but
// no open database the text is empty, not the ID.
QString ReceiptPrinter::operatorText(const QString& operatorId) {
    if (m_session.settings->readConfigValue(QStringLiteral("GLOBAL"),
                                            QStringLiteral("BedienerName")) != QLatin1String("1"))
        return operatorId;
    if (!m_session.database || !m_session.database->isMainOpen())
        return QString();
    return OperatorStore(m_session.database->main()).login(operatorId);
}

// A stored receipt names only its payment method, so the text for a reprint is the one the
// database holds now.
QString ReceiptPrinter::paymentNoteOf(const QString& cashmode) const {
    if (!m_session.database || !m_session.database->isMainOpen())
        return QString();
    return PaymentMethodStore(m_session.database->main()).textOfName(cashmode);
}

void ReceiptPrinter::showMessage(const QString& text) const {
    if (m_session.prompts)
        m_session.prompts->inform(QStringLiteral("Drucker"), text, PromptService::Icon::Warning);
}

// A reprint differs in more than the copy mark: register and payment method come from the stored
// head instead of the configuration and the caller's text, and the customer's data is added. The
// settings store must exist, while the database may be missing.
QByteArray ReceiptPrinter::buildDocument(const ReceiptHead& head, const LineList& lines,
                                         int slotNumber, bool reprint) {
    SettingsStore& settings = *m_session.settings;
    const ReceiptLayout layout = ReceiptLayout::load(settings);
    const PrinterSlot slot = LoadPrinterSlot(settings, slotNumber);
    const QString currency =
        settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("smCurrency"));
    const QString headerText = ReadTextFile(m_session.home, layout.headerFile);
    const QString footerText = ReadTextFile(m_session.home, layout.footerFile);
    const QString operatorLine = operatorText(head.operatorId);
    QList<TaxEntry> taxes = taxTable();
    const bool haveDb = m_session.database && m_session.database->isMainOpen();

    RawDocument doc(slot, CharSubstitutions::fromSettings(settings), m_session.trainingMode);

    // Frame, logo, header and title.
    doc.frameStart();
    doc.banner();
    doc.logo();
    doc.align(AlignmentByte(layout.headerPosition));
    doc.escDecimal('!', layout.headerFont);
    doc.appendLine(leftTrimSpaces(headerText));
    // Back to normal mode, or the header's font would carry on into what follows.
    doc.printMode(0);
    doc.align(0);
    doc.escCodes('!', slot.titleFont);
    doc.appendLine(layout.titleText + QLatin1Char(' ') + head.number);
    doc.printMode(0);
    if (reprint) {
        // A copy must be told from the original at the till that pays it out.
        doc.align(1);
        doc.appendLine(QStringLiteral("*** KOPIE ***"));
        doc.align(0);
    }
    doc.separator();

    // Article lines and sums (in whole cents, each line rounded first).
    doc.align(0);
    doc.escDecimal('!', layout.inhaltFont);
    doc.banner();
    qint64 totalCents = 0;
    for (const LineRecord& row : lines) {
        // A row without a unit price is a text row: it is printed indented and skips the sums. A
        // price of zero is not empty and takes the normal path.
        if (row.cell(LineRecord::UnitPrice).isEmpty()) {
            doc.appendLine(QStringLiteral("  ") + row.cell(LineRecord::Name));
            continue;
        }
        if (!row.cell(LineRecord::NameExtra).isEmpty())
            doc.appendLine(row.cell(LineRecord::NameExtra));
        // A row that the formulas cannot render loses only its article line; its amount still
        // counts in the sums below.
        if (const auto text = FormatReceiptLine(row, layout.formulaOne, layout.formulaMany))
            doc.appendLine(*text);
        double lineTotal = 0;
        // An empty or unreadable total counts as 0.
        if (!Money::parse(row.cell(LineRecord::LineTotal), &lineTotal))
            lineTotal = 0;
        const qint64 cents = Money::toCents(lineTotal);
        // Booking refuses sums beyond the range; here they can only stop growing.
        Money::addCents(&totalCents, cents);
        // Rates are matched as text, so the row's rate must be formatted as in taxTable(). An
        // amount whose rate is not in the table counts in the total but in no tax line.
        for (TaxEntry& t : taxes)
            if (t.rateText == row.cell(LineRecord::Rate))
                Money::addCents(&t.grossCents, cents);
    }
    doc.printMode(0);
    doc.banner();
    doc.separator();

    // Total: the label and the amount, padded to line up; a very large amount is printed
    // without padding rather than left out.
    doc.escCodes('!', slot.titleFont);
    const QString label = QStringLiteral(" Summe ") + currency + QLatin1Char(':');
    const QString total = Money::formatCents(totalCents);
    // With the currency "EUR" the label has 11 characters, so a total of 5 characters gets 11 - 5
    // - 2 = 4 blanks and one of 9 or more gets none.
    const qsizetype blanks = std::max<qsizetype>(0, label.size() - total.size() - 2);
    doc.appendLine(label + QString(blanks, QLatin1Char(' ')) + total);
    doc.printMode(0);
    doc.separator('=');

    // Tax summary: one line per rate that has a sum.
    doc.feed(1);
    doc.appendLine(QStringLiteral("MwSt.%     Brutto      Netto     Steuer"));
    for (const TaxEntry& t : taxes) {
        // Also skips a rate whose amounts cancel each other out.
        if (t.grossCents == 0)
            continue;
        const double gross = Money::fromCents(t.grossCents);
        // The prices include the tax, so the net is calculated back from the gross. The tax is the
        // gross less the rounded net, not a rounded value of its own, so the two add up to the
        // gross: 10.00 at 19 % gives a net of 8.40 and a tax of 1.60.
        const double net = gross * 100.0 / (100.0 + t.rate);
        const qint64 taxCents = t.grossCents - Money::toCents(net);
        // In a first print the gross ends at column 5 + 1 + 11 = 17 and the net at column 28,
        // below the ends of their headings.
        doc.appendLine(rightAligned(t.rateText, reprint ? 6 : 5) + QLatin1Char('%') +
                       rightAligned(Money::formatCents(t.grossCents), 11) +
                       rightAligned(Money::format(net), 11) +
                       rightAligned(Money::formatCents(taxCents), 10));
    }

    // Date, operator, register.
    const QString registerId =
        reprint ? head.registerId
                : settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("KassenID"));
    doc.feed(1);
    doc.appendLine(QStringLiteral("Datum: ") + head.dateText);
    doc.appendLine(QStringLiteral("Bediener: ") + operatorLine);
    doc.appendLine(QStringLiteral("Kasse: ") + registerId);
    doc.banner();

    const QString note = reprint ? paymentNoteOf(head.cashmode) : head.paymentNote;
    if (!isBlank(note)) {
        doc.feed(1);
        doc.separator();
        doc.align(0);
        doc.appendLine(note);
        doc.separator();
    }

    if (reprint && haveDb) {
        const std::optional<Customer> customer =
            CustomerStore(m_session.database->main()).find(head.customerId);
        const QString number = customer ? customer->number : QString();
        if (!isBlank(number)) {
            doc.align(1);
            doc.appendLine(QStringLiteral("KundenNr: ") + number);
        }
        const QString block = customer ? customer->addressBlock() : QString();
        if (!isBlank(block)) {
            doc.feed(1);
            doc.separator();
            doc.align(0);
            doc.appendLine(block);
            doc.separator();
        }
        // Comes from the stored head, so it is printed even when the customer is not found.
        if (!isBlank(head.customerText)) {
            doc.align(0);
            doc.appendLine(head.customerText);
            doc.separator();
        }
    }

    // Footer.
    doc.feed(1);
    doc.align(AlignmentByte(layout.footerPosition));
    doc.escDecimal('!', layout.footerFont);
    // Only blanks at the end go; the footer's leading blanks and its line breaks stay.
    doc.appendLine(rightTrimSpaces(footerText));
    doc.printMode(0);
    doc.feed(1);

    // EAN-13 barcode of the voucher code; the printer adds the check digit.
    doc.align(1);
    if (m_session.trainingMode) {
        // A training slip is no voucher: its numbers repeat the real receipts' numbers, so it
        // carries nothing a till could scan and pay out.
        doc.appendLine(QStringLiteral("TRAININGSBON - KEIN GUTSCHEIN"));
        doc.appendLine(QStringLiteral("Nicht auszahlen!"));
    } else {
        // Barcode data, not text: sent as it is, without the character substitution.
        doc.ean13(100, 1,
                  Cp1252::encode((QStringLiteral("0000000") + head.barcodeDigits).right(12)));
    }

    doc.banner();
    doc.frameEnd();
    return doc.bytes();
}

ReceiptPrinter::Outcome ReceiptPrinter::print(const ReceiptHead& head, const LineList& lines,
                                              int slotNumber, bool reprint) {
    const PrinterSlot slot = LoadPrinterSlot(*m_session.settings, slotNumber);
    // Pending events are handled before the printer is opened, so their handlers can run in the
    // middle of this call. Without an application object the step is left out.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (isBlank(slot.printerName)) {
        // Only a first print shows a message; the caller of a reprint learns of the failure from
        // the outcome alone.
        if (!reprint)
            showMessage(QStringLiteral("Es wurde kein Bondrucker installiert.\nDruck nicht "
                                       "möglich!"));
        return Outcome::NoPrinter;
    }
    const std::unique_ptr<RawSink> sink = RawSink::forPrinter(slot.printerName);
    // A missing sink and one that does not open are reported alike, and no document is built in
    // either case.
    if (!sink || !sink->open(kRawJobName)) {
        if (!reprint)
            showMessage(QStringLiteral("Drucker wurde nicht erkannt."));
        return Outcome::NotRecognized;
    }
    sink->write(buildDocument(head, lines, slotNumber, reprint));
    sink->close();
    // Means that the document was handed to the sink; nothing here waits for the paper.
    return Outcome::Printed;
}

ReceiptPrinter::Outcome ReceiptPrinter::PrintReceipt(const ReceiptHead& head, const LineList& lines,
                                                     int slot) {
    return print(head, lines, slot, false);
}

ReceiptPrinter::Outcome ReceiptPrinter::ReprintReceipt(const ReceiptHead& storedHead,
                                                       const LineList& lines, int slot) {
    return print(storedHead, lines, slot, true);
}

QList<ReceiptPrinter::Outcome> ReceiptPrinter::PrintReceiptCopies(const ReceiptHead& head,
                                                                  const LineList& lines,
                                                                  ReceiptRoute route) {
    QList<Outcome> outcomes;
    // Each slot is a print of its own, so a failure on one does not stop the next. The outcomes
    // follow the order of the slots, and the list is empty when the route has none.
    for (int slot : RoutedSlots(*m_session.settings, route))
        outcomes.append(PrintReceipt(head, lines, slot));
    return outcomes;
}
