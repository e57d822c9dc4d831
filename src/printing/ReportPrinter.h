#pragma once
#include "receipts/ReportRow.h"

#include <QByteArray>
#include <QString>

struct Session;

// The report printouts on the receipt printer of slot 1 (its codes and the printer named by
// the given key of section "DRUCKER"): the statistics printout of the X report and of the
// takings list, the column printout of the empties statement, and the copy of a voucher.
// Each call reads the settings anew, builds one document and sends it as one raw job.
//
// Statistics and column printouts end their lines with the single byte 10 and start with the
// report header file "data\allbeleg_header.ini" (leading blanks removed).
class ReportPrinter {
public:
    enum class Outcome {
        Printed,
        NoPrinter,    // no printer name: "Es wurde kein Bondrucker installiert." was shown
        NotRecognized // the printer could not be opened: "Drucker wurde nicht erkannt."
    };

    explicit ReportPrinter(Session& session) : m_session(session) {}

    // A titled table: each row's text cut or padded to 28 characters, then every non-empty
    // cell right-aligned in 13 characters (a longer cell as it is).
    Outcome PrintStatisticsReport(const QString& title, const ReportRows& rows,
                                  const QString& printerKey = QStringLiteral("BonPrinter"),
                                  int printMode = 0);
    // A titled table of the cells 1.. of each row (the row's own text is not printed), laid
    // out by a column layout such as "25l|8r|8r": per cell a width and "l" for left
    // alignment (any other letter aligns right). Longer texts are cut; a cell without a
    // usable entry is left out.
    Outcome PrintColumnReport(const QString& title, const ReportRows& rows,
                              const QString& printerKey, int printMode,
                              const QString& columnLayout);
    // The copy of voucher GSID of TBL_GS with its value, texts, validity and EAN-13 barcode.
    // An unknown voucher prints with empty texts.
    Outcome PrintVoucherCopy(qint64 voucherId);

    // The documents the calls above send.
    QByteArray statisticsDocument(const QString& title, const ReportRows& rows, int printMode);
    QByteArray columnDocument(const QString& title, const ReportRows& rows, int printMode,
                              const QString& columnLayout);
    QByteArray voucherDocument(qint64 voucherId);

    // One row of each table as text, before special characters are mapped.
    static QString statisticsLine(const ReportRow& row);
    static QString columnLine(const ReportRow& row, const QString& columnLayout);

private:
    Outcome send(const QString& printerKey, const QByteArray& document, bool reportBlankName);
    QString reportHeader() const;

    Session& m_session;
};
