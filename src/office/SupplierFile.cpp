/*
 * Turns supplier lists into records of text fields and writes suppliers back out as
 * semicolon-separated text. A file's first bytes, not its extension, decide the way in: a workbook
 * signature leads to the FreeXL reader, anything else must pass for text, is decoded and goes
 * through the field parser. Both ways fill the same Table, so a caller need not know which kind of
 * file it had. The export quotes by the rules the parser undoes, so the two must be changed
 * together.
 */
#include "office/SupplierFile.h"

#include "foundation/Cp1252.h"
#include "foundation/SystemLibrary.h"
#include "foundation/TextFileCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <freexl.h>
#include <optional>

namespace {
// The compound-file signature every .xls workbook starts with.
const QByteArray kXlsSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

// Text is what a person could have written in an editor: no NUL bytes and few control
// characters besides tabs and line breaks.
bool looksLikeText(const QByteArray& bytes) {
    qsizetype controls = 0;
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters; umlauts in Windows-1252 or UTF-8 would then get a file refused.
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            return false;
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f')
            ++controls;
    }
    // At most one control character per hundred bytes: one in 100 bytes passes, one in 99 does
    // not.
    return controls * 100 <= bytes.size();
}

QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        const double v = cell.value.double_value;
        // Numbers typed as such (postcodes, customer numbers) come back without ".0".
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return QString::number(static_cast<qint64>(v));
        // Fifteen significant digits hide binary rounding: a computed 0.1 + 0.2 comes back as
        // "0.3".
        return QString::number(v, 'g', 15);
    }
    // FreeXL hands over dates and times as text already, so they take the same way as strings.
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

// The order must follow the numbers of Supplier::Field up to KundenNr: exportBytes writes the
// headings from here but the values by field number.
const QStringList kHeadings = {
    QStringLiteral("Firma"),   QStringLiteral("Kontaktperson"), QStringLiteral("Telefon"),
    QStringLiteral("Strasse"), QStringLiteral("PLZ"),           QStringLiteral("Ort"),
    QStringLiteral("Land"),    QStringLiteral("Fax"),           QStringLiteral("E-Mail"),
    QStringLiteral("USTID"),   QStringLiteral("Kundennummer")};
} // namespace

QList<QStringList> SupplierFile::parseText(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool fieldStart = true; // nothing of the field read yet
    bool lineHasData = false;
    // Unquoted and quoted text alike is copied in whole runs; a run is closed at each character
    // that does not belong to the field.
    qsizetype plainFrom = -1; // start of the unquoted run being read, -1 for none
    const qsizetype n = text.size();
    auto takePlain = [&](qsizetype end) {
        if (plainFrom >= 0)
            field += QStringView(text).mid(plainFrom, end - plainFrom);
        plainFrom = -1;
    };
    auto endField = [&](qsizetype end) {
        takePlain(end);
        record << field;
        field.clear();
        fieldStart = true;
    };
    auto endRecord = [&](qsizetype end) {
        endField(end);
        records << record;
        record.clear();
        lineHasData = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                takePlain(i);
                // Two quotes inside a quoted field stand for one: the run before them is already
                // taken, one quote is added and the second skipped, so "a ""b""" gives a "b".
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    // fieldStart stays false, so whatever follows up to the next separator still
                    // joins the field: "ab"c gives abc.
                    quoted = false;
                }
            } else if (plainFrom < 0) {
                plainFrom = i;
            }
            // Separators and line breaks inside quotes never reach the tests below; a quote that
            // is not closed therefore takes the rest of the text into its field.
            continue;
        }
        // Only a quote at the very start of a field opens quoting; in 5"x it is an ordinary
        // character.
        if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            lineHasData = true;
        } else if (c == u';') {
            // The field after the separator exists even when empty, so "a;b;" gives three fields,
            // the last one empty.
            endField(i);
            lineHasData = true;
        } else if (c == u'\r' || c == u'\n') {
            // A blank line between others is kept as a record with one empty field.
            endRecord(i);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else {
            if (plainFrom < 0)
                plainFrom = i;
            fieldStart = false;
            lineHasData = true;
        }
    }
    // The last line counts when it holds anything; a file ending in a line break has none.
    if (lineHasData || quoted)
        endRecord(n);
    return records;
}

namespace {
// FreeXL is opened with the first workbook (SystemLibrary).
struct FreeXl {
    decltype(&freexl_open) open = nullptr;
    decltype(&freexl_select_active_worksheet) selectWorksheet = nullptr;
    decltype(&freexl_worksheet_dimensions) dimensions = nullptr;
    decltype(&freexl_get_cell_value) cellValue = nullptr;
    decltype(&freexl_close) close = nullptr;
};

SystemLibrary& freeXlLibrary() {
    static SystemLibrary library(QStringLiteral("freexl"), 1, QStringLiteral("libfreexl1"));
    return library;
}

std::optional<FreeXl> openFreeXl() {
    SystemLibrary& l = freeXlLibrary();
    FreeXl x;
    // All five functions must be found or none is offered, so readXls tests only the one pointer
    // to the struct.
    if (l.resolve(x.open, "freexl_open") &&
        l.resolve(x.selectWorksheet, "freexl_select_active_worksheet") &&
        l.resolve(x.dimensions, "freexl_worksheet_dimensions") &&
        l.resolve(x.cellValue, "freexl_get_cell_value") && l.resolve(x.close, "freexl_close"))
        return x;
    return std::nullopt;
}

const FreeXl* freeXlApi() {
    return openedOnce<FreeXl, openFreeXl>();
}
} // namespace

bool SupplierFile::readXls(const QString& path, Table* table, QString* error) {
    const FreeXl* api = freeXlApi();
    if (!api) {
        if (error)
            *error = freeXlLibrary().missingText();
        return false;
    }
    const void* handle = nullptr;
    const QByteArray native = QFile::encodeName(path);
    // Every failure from here on leaves through this, which releases the workbook if one was
    // opened.
    auto fail = [&] {
        if (handle)
            api->close(handle);
        if (error)
            *error = QStringLiteral("Die Excel-Datei '%1' kann nicht gelesen werden.").arg(path);
        return false;
    };
    if (api->open(native.constData(), &handle) != FREEXL_OK)
        return fail();
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The dimensions and cells are those of the active sheet, so sheet 0 has to be selected first.
    if (api->selectWorksheet(handle, 0) != FREEXL_OK ||
        api->dimensions(handle, &rows, &columns) != FREEXL_OK)
        return fail();
    QList<QStringList> records;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList record;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // An unreadable cell becomes an empty field instead of ending the import, which keeps
            // the later columns in place.
            record << (api->cellValue(handle, r, c, &cell) == FREEXL_OK ? cellText(cell)
                                                                        : QString());
        }
        records << record;
    }
    // FreeXL owns the cell texts until this call; the records hold copies by now.
    api->close(handle);
    // Rows left empty at the end of a sheet are no suppliers.
    while (!records.isEmpty() && records.last().join(QString()).isEmpty())
        records.removeLast();
    table->records = records;
    return true;
}

bool SupplierFile::read(const QString& path, Table* table, QString* error) {
    *table = Table{};
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return fail(QStringLiteral("Die Datei '%1' ist leer.").arg(path));
    if (bytes.startsWith(kXlsSignature))
        return readXls(path, table, error);
    // UTF-16 has a zero byte in every plain Latin letter, which looksLikeText would refuse, so its
    // byte-order marks are recognised first.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && !looksLikeText(bytes))
        return fail(QStringLiteral("Die Datei '%1' ist weder eine CSV-Datei noch eine "
                                   "Excel-Datei (.xls) und kann nicht eingelesen werden.")
                        .arg(QFileInfo(path).fileName()));
    table->records = parseText(TextFileCodec::decode(bytes));
    if (table->records.isEmpty())
        return fail(QStringLiteral("Die Datei '%1' enthält keine Daten.").arg(path));
    return true;
}

QString SupplierFile::exportField(const QString& text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: A;"B" becomes "A;""B""".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray SupplierFile::exportBytes(const QList<Supplier>& suppliers) {
    QString out;
    for (const QString& h : kHeadings)
        out += h + u';';
    out += QStringLiteral("\r\n");
    for (const Supplier& s : suppliers) {
        for (int f = 0; f < Supplier::KundenNr + 1; ++f)
            out += exportField(s.text(Supplier::Field(f))) + u';';
        out += QStringLiteral("\r\n");
    }
    return Cp1252::encode(out);
}

bool SupplierFile::writeExport(const QString& path, const QList<Supplier>& suppliers,
                               QString* error) {
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed export leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(exportBytes(suppliers)) < 0 ||
        !file.commit()) {
        if (error)
            *error = QStringLiteral("Die Datei '%1' konnte nicht geschrieben werden: %2")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}
