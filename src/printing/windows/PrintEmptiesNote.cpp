#include "printing/windows/PrintEmptiesNote.h"

#include "foundation/SettingsStore.h"
#include "printing/windows/PageGrid.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"

#include <algorithm>

QString EmptiesNoteSignatureLine() {
    return QStringLiteral("Ort/Datum: ____________________________                            "
                          "Unterschrift: ___________________________");
}

namespace {
void drawBlock(PageJob& job, int y, const QStringList& lines, int indentBlanks) {
    // Indented by blanks as the note always was, but a long line (an e-mail address) moves
    // the block left rather than running off the paper.
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, job.textWidth(line));
    const int x = std::max(0, std::min(job.textWidth(QString(indentBlanks, QLatin1Char(' '))),
                                       job.pageWidth() - widest));
    const int step = job.textHeight();
    for (const QString& line : lines) {
        job.drawText(x, y, line);
        y += step;
    }
}
} // namespace

void PrintEmptiesNote(PageJob& job, SettingsStore& settings, const PageTable& table,
                      const QString& title, const QStringList& supplierLines,
                      const QString& customerNumber, const QString& returnNumber) {
    const auto order = [&settings](const char* key) {
        return settings.readConfigValue(QStringLiteral("ORDER"), QLatin1String(key)).trimmed();
    };
    QStringList sender;
    for (const char* key : {"Firma", "Inhaber"})
        if (!order(key).isEmpty())
            sender << order(key);
    sender << order("Strasse");
    sender << order("PLZ") + QLatin1Char(' ') + order("Ort");
    for (const char* key : {"Telefon", "Fax", "Email", "UstId", "Steuernr"})
        if (!order(key).isEmpty())
            sender << order(key);
    sender << QStringLiteral("Kundennummer: ") + customerNumber;
    job.setFont(PageJob::font(10, false));
    drawBlock(job, 400, sender, 120);

    job.setFont(PageJob::font(11, true));
    drawBlock(job, 3100, supplierLines.mid(0, 3), 20);

    job.setFont(PageJob::font(16, true));
    job.drawText(job.pageWidth() / 2 - 2000, 4700, title + QStringLiteral(" Nr.: ") + returnNumber);

    job.setFont(PageJob::font(9, false));
    PageGrid::Layout layout;
    layout.left = 1200;
    layout.textX = 1270;
    layout.firstTop = 5500;
    layout.laterTop = 1000;
    layout.bottomReserve = 1000;
    layout.padding = 140;
    const int y = PageGrid::print(job, table, layout);

    // The signature belongs under the list: when the list reaches down to it, it goes on a
    // page of its own rather than over the rows or not at all.
    const int signatureY = job.pageHeight() - 1500;
    if (y > signatureY - job.textHeight())
        job.newPage();
    job.drawText(1200, signatureY, EmptiesNoteSignatureLine());
}
