#pragma once
#include "printing/windows/PageJob.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

// Page printouts drawn into a PDF file instead of onto paper, to be read back with PdfText.
// Header only: the tests that use it link the page printing; the support library does not.
namespace PagePdf {
// Points printer at a PDF file.
inline void setUp(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// Runs draw(job) on A4 pages of the PDF file path; the number of pages drawn, or -1 when the
// job could not be opened or ended.
template <typename Draw> int print(const QString& path, Draw draw) {
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PageJob job(printer);
    if (!job.isOpen())
        return -1;
    draw(job);
    const int pages = job.pages();
    return job.end() ? pages : -1;
}
} // namespace PagePdf
