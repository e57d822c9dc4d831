/*
 * Answers the program's prompts with real dialogs: the touch windows for questions and secrets,
 * Qt's own for files, colours, printers and lists. Each call blocks until the user has finished
 * and takes the active window as parent, which may be null. Cancelling comes back as a value and
 * not as an error: 0, an empty string, an invalid colour, false or nullopt.
 */
#include "ui/windows/WidgetPromptService.h"

#include "ui/windows/TouchMessageBox.h"
#include "ui/windows/TouchSecretPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

int WidgetPromptService::ask(const Prompt& prompt) {
    const QStringList buttons =
        prompt.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : prompt.buttons;
    // The check box is switched off here, so no pointer for its answer is passed.
    return TouchMessageBox::ask(QApplication::activeWindow(), prompt.text, prompt.title,
                                prompt.icon, prompt.defaultButton, false, buttons);
}

QString WidgetPromptService::openFileName(const QString& title, const QString& folder,
                                          const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString WidgetPromptService::saveFileName(const QString& title, const QString& folder,
                                          const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

QColor WidgetPromptService::chooseColour(const QString& title) {
    // No preset colour and sixteen empty custom colours, as the settings always offered.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    // White is only the starting choice. Cancel returns an invalid colour, so callers have to test
    // isValid() before using it.
    return QColorDialog::getColor(Qt::white, QApplication::activeWindow(), title);
}

bool WidgetPromptService::choosePrinter(const QString& title, PageSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    // An empty name leaves the system's default printer in place. The name is set first so that
    // the settings below apply to the printer finally chosen.
    if (!setup.printerName.isEmpty())
        printer.setPrinterName(setup.printerName);
    printer.setCopyCount(setup.copies);
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDuplex(setup.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    printer.setColorMode(setup.colour ? QPrinter::Color : QPrinter::GrayScale);
    // paperSizeId has to hold a QPageSize::PageSizeId number; the same kind of number is written
    // back after the dialog.
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(setup.paperSizeId)));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // No printing to a file, no page ranges, no selection: a page document is printed whole.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // setup is written only after an accept, so a cancelled dialog leaves the caller's values as
    // they were.
    setup.printerName = printer.printerName();
    setup.copies = printer.copyCount();
    setup.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // Long-side and short-side printing both become true, and the next call opens with DuplexAuto
    // for either.
    setup.duplex = printer.duplex() != QPrinter::DuplexNone;
    setup.colour = printer.colorMode() == QPrinter::Color;
    setup.paperSizeId = static_cast<int>(printer.pageLayout().pageSize().id());
    return true;
}

QString WidgetPromptService::chooseItem(const QString& title, const QString& label,
                                        const QStringList& items, const QString& current) {
    bool ok = false;
    // indexOf gives -1 for an unknown current item, which max turns into 0, the first entry. The
    // list is not editable, so an accepted answer is one of items.
    const int index = std::max(0, static_cast<int>(items.indexOf(current)));
    const QString chosen =
        QInputDialog::getItem(QApplication::activeWindow(), title, label, items, index, false, &ok);
    // The flag decides, not the text; an accepted empty item looks the same to the caller as a
    // cancel.
    return ok ? chosen : QString();
}

std::optional<QString> WidgetPromptService::askSecret(const QString& title, const QString& label) {
    return TouchSecretPrompt::ask(QApplication::activeWindow(), title, label);
}
