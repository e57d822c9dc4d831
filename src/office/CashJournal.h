#pragma once
#include "office/CashJournalModel.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// What the cash journal (of_frmKassenjournal) does, apart from its window: the period and
// operator of the list, sorting by a column, the labels and print texts of the totals, the
// export file and the copy of a line's receipt on the receipt printers.
//
// The period fields hold "dd.mm.yyyy hh:nn:ss"; they are read as date and time and bound to
// the query, so a text that is no date loads nothing instead of breaking the query.
class CashJournal {
public:
    explicit CashJournal(Session& session);

    CashJournalModel& model() { return m_model; }

    // The default period: from yesterday 00:00:00 to now.
    QString defaultFrom() const;
    QString defaultTo() const;

    // Loads the list for the period texts ("" leaves that end open) and operator (0 = all),
    // sorted by the current column ascending.
    enum class Search {
        Loaded,
        NotADate, // a period text is no date: nothing loaded
        Inverted, // from lies after to: nothing loaded
        Failed    // the database refused the query: the list is empty
    };
    Search search(const QString& fromText, const QString& toText, qint64 operatorId);
    // Column heading clicked: sorts by that column, the direction toggled, with the period and
    // operator of the list shown. The first click after a search sorts ascending.
    void sortBy(int column);

    int sortColumn() const { return m_sortColumn; }
    bool descending() const { return m_direction == Direction::Descending; }
    qint64 operatorId() const { return m_model.query().operatorId; }
    // The period of the list shown, as the fields show it.
    QString fromText() const { return m_fromText; }
    QString toText() const { return m_toText; }

    // " von " + from + " bis " + to, the status bar's second text.
    QString statusText() const;
    // The labels under the list and the print footer (the three joined by five blanks).
    QString grossLabel() const;
    QString taxLabel() const;
    QString netLabel() const;
    QString footer() const;
    // "Kassenjournal von " + from + " bis " + to.
    QString printTitle() const;
    // The columns "Datum" to "Zahlung" of the list, for the printout (reads all rows).
    QStringList printHeadings() const;
    QList<QStringList> printRows();

    // The export file: a heading line with the twelve headings, then one line per row with
    // its twelve texts as shown, each field followed by ";", lines ended by CR LF, in
    // Windows-1252. A field holding ";", a double quote or a line break is put in double
    // quotes with inner quotes doubled, so every line keeps its twelve fields.
    QByteArray exportBytes();
    static QString csvField(const QString& text);
    // Writes the export file whole (a file that cannot be written is left as it was): false
    // and a German *error when that failed.
    bool writeExport(const QString& path, QString* error);

    // The line whose receipt "Bon drucken" copies.
    void chooseLine(int row);
    bool hasChosenLine() const { return !m_chosen.key.isEmpty(); }
    QString chosenNumber() const { return m_chosen.number; }
    // Prints the chosen line's receipt once on every receipt printer slot whose key
    // "PrintRechnungOffice1".."3" is "1" and writes the protocol entry
    // "Rechnungskopie drucken: " + number + "| " + payment method. The number of copies sent.
    int reprintChosen();

    // The light red of period fields that cannot be searched (12632319).
    static QColor markColour();

private:
    bool load(const QDateTime& from, const QDateTime& to, qint64 operatorId);
    QString currency() const;

    struct Chosen {
        QString number;
        QString key;
        QString kind;
        QString registerId;
    };

    Session& m_session;
    CashJournalModel m_model;
    // No direction until a heading is clicked: the list is then shown ascending, and the
    // first click sorts ascending too.
    enum class Direction { None, Ascending, Descending };
    int m_sortColumn = 0;
    Direction m_direction = Direction::None;
    QString m_fromText;
    QString m_toText;
    Chosen m_chosen;
};
