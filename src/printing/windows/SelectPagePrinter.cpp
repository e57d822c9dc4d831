/*
 * Decides which page printer a printout uses and copies the session's page setup into a QPrinter.
 * SelectPagePrinter() settles the choice, by configured name or by dialog, and keeps it on the
 * session; UseCurrentPagePrinter() then applies that stored setup, so the session must be updated
 * before it is called.
 */
#include "printing/windows/SelectPagePrinter.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

bool SelectPagePrinter(Session& session, QPrinter& printer) {
    const QString named =
        session.settings
            ? session.settings
                  ->readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("FormularPrinter"))
                  .trimmed()
            : QString();
    if (!named.isEmpty()) {
        if (QPrinterInfo::availablePrinterNames().contains(named))
            session.pagePrinter.printerName = named;
        UseCurrentPagePrinter(session, printer);
        return true;
    }
    // Without a prompt service nobody can be asked, and the caller gets the same false as after a
    // cancel.
    if (!session.prompts)
        return false;
    // The dialog works on a copy, so a cancel leaves the session's setup as it was.
    PromptService::PageSetup setup = session.pagePrinter;
    if (setup.printerName.isEmpty())
        setup.printerName = QPrinterInfo::defaultPrinterName();
    if (!session.prompts->choosePrinter(QStringLiteral("Drucken"), setup))
        return false;
    session.pagePrinter = setup;
    UseCurrentPagePrinter(session, printer);
    return true;
}

void UseCurrentPagePrinter(const Session& session, QPrinter& printer) {
    const PromptService::PageSetup& setup = session.pagePrinter;
    // An empty name means the system default, looked up at each call and not stored.
    const QString name =
        setup.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : setup.printerName;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    printer.setCopyCount(std::max(1, setup.copies));
    printer.setDuplex(setup.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(setup.paperSizeId)));
    printer.setColorMode(setup.colour ? QPrinter::Color : QPrinter::GrayScale);
}
