#pragma once
#include <QString>

// A printed PDF read back with poppler's command-line tools, as a person would read the page.
namespace PdfText {
// pdftotext -layout of the pages first..last (0: to the end); "" when it could not be read.
QString text(const QString& pdfPath, int first = 1, int last = 0);
// The page count pdfinfo reports; -1 when it could not be read.
int pages(const QString& pdfPath);
// With $LEERGUT_KEEP_TEST_FILES naming a folder, copies the PDF there to look at it
// (pdftoppm -png); otherwise nothing.
void keep(const QString& pdfPath);
} // namespace PdfText
