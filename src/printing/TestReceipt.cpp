/*
 * Prints a sample receipt to try out a printer with the settings of one slot. Layout, header and
 * footer files, currency and start number are the configured ones, while the amounts, tax row and
 * operator are fixed. The printer name comes from the caller and not from the settings, so the
 * slot supplies only the control codes. The document is built after the printer has been opened.
 */
#include "printing/TestReceipt.h"

#include "foundation/Clock.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/RawDocument.h"
#include "printing/RawSink.h"
#include "printing/ReadTextFile.h"
#include "printing/ReceiptLayout.h"

#include <QDateTime>

QByteArray TestReceipt::build(Session& session, int slotNumber) {
    SettingsStore& settings = *session.settings;
    const PrinterSlot slot = LoadPrinterSlot(settings, slotNumber);
    const ReceiptLayout layout = ReceiptLayout::load(settings);
    const QString currency =
        settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("smCurrency"));
    const QString number =
        settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("StartBonNummer"));
    // Blanks are stripped only from the start of the header and the end of the footer; blanks
    // inside the texts, which may serve their layout, remain.
    QString header = ReadTextFile(session.home, layout.headerFile);
    while (header.startsWith(QLatin1Char(' ')))
        header.remove(0, 1);
    QString footer = ReadTextFile(session.home, layout.footerFile);
    while (footer.endsWith(QLatin1Char(' ')))
        footer.chop(1);

    // The report printouts pass the session's training mode here; the fixed false keeps the test
    // print independent of it.
    RawDocument doc(slot, CharSubstitutions::fromSettings(settings), false);
    doc.frameStart();
    doc.logo(true);
    doc.align(AlignmentByte(layout.headerPosition));
    doc.escDecimal('!', layout.headerFont);
    doc.appendLine(header);
    doc.printMode(0);
    doc.align(0);
    doc.escCodes('!', slot.titleFont);
    doc.appendLine(QStringLiteral("Rechnung: ") + number);
    doc.printMode(0);
    doc.separator();
    doc.align(0);
    doc.escDecimal('!', layout.inhaltFont);
    doc.printMode(0);
    doc.separator();

    doc.escCodes('!', slot.titleFont);
    const QString label = QStringLiteral(" Summe ") + currency + QLatin1Char(':');
    const QString amount = Money::formatCents(1100);
    // The gap depends on the label and thus on the currency: " Summe EUR:" has 11 characters, so a
    // five-character amount gets 11 - 5 - 2 = 4 blanks. The lower bound of 0 covers short labels.
    const qsizetype blanks = std::max<qsizetype>(0, label.size() - amount.size() - 2);
    doc.appendLine(label + QString(blanks, QLatin1Char(' ')) + amount);
    doc.printMode(0);
    doc.appendLineLf(QString(doc.separatorLength(), QLatin1Char('=')));

    doc.feed(1);
    doc.appendLine(QStringLiteral("MwSt.%  Brutto   Netto   Steuer"));
    auto col = [](const QString& s) { return s.rightJustified(8, QLatin1Char(' ')); };
    // The figures belong together and to the 1100 cents above: 11,00 / 1.19 is 9,24 net, which
    // leaves 1,76 tax. Change them only as a set.
    doc.appendLine(QStringLiteral("A=19%") + col(QStringLiteral("11,00")) +
                   col(QStringLiteral("9,24")) + col(QStringLiteral("1,76")));
    doc.feed(1);

    const QDateTime now = session.clock ? session.clock->now() : QDateTime::currentDateTime();
    doc.appendLine(QStringLiteral("Datum: ") + now.toString(QStringLiteral("dd.MM.yyyy")) +
                   QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm")));
    doc.appendLine(QStringLiteral("Bediener: 1"));
    doc.feed(1);

    doc.align(AlignmentByte(layout.footerPosition));
    doc.escDecimal('!', layout.footerFont);
    doc.appendLine(footer);
    doc.printMode(0);
    doc.feed(1);
    doc.appendCodes(slot.cutter);
    return doc.bytes();
}

TestReceipt::Outcome TestReceipt::print(Session& session, int slot, const QString& printerName) {
    auto tell = [&](const QString& text) {
        if (session.prompts)
            session.prompts->inform(QStringLiteral("Drucker"), text, PromptService::Icon::Warning);
    };
    // Trimming serves only this test; the name is passed on to the sink as given.
    if (printerName.trimmed().isEmpty()) {
        tell(QStringLiteral("Wählen Sie einen Drucker aus der Liste aus!"));
        return Outcome::NoPrinterChosen;
    }
    const std::unique_ptr<RawSink> sink = RawSink::forPrinter(printerName);
    if (!sink || !sink->open(kRawJobName)) {
        tell(QStringLiteral("Der eingegebene Printer wurde nicht erkannt."));
        return Outcome::NotRecognized;
    }
    sink->write(build(session, slot));
    sink->close();
    return Outcome::Printed;
}
