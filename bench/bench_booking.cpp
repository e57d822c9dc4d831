// Booking a deposit receipt of 10 "LG" lines, next to the floor of what it must write.
//
// SQLite (the default): the median time of one booking (number, head, 10 lines, 10 empties
// rows in one transaction; afterwards the protocol row and "StartBonNummer" in config.ini),
// and the floor measured in the same run: the same durable writes done bare, i.e. one
// transaction with the same rows through plain prepared statements on a file with the same
// settings (WAL, synchronous=FULL), one protocol row, one crash-safe replace of a file of the
// size of config.ini. Bookings and floor rounds alternate.
//
// PostgreSQL through ODBC (when $LEERGUT_TEST_ODBC_DSN is set, as under scripts/test's
// services): one client and four clients at once, next to the same transaction sent by psql
// (needs $LEERGUT_TEST_PG_PORT), in blocks of bookings and psql runs in turn; a ratio line for
// each.
//
//   bench_booking [receipts]      (default 1000 on SQLite; PostgreSQL runs 300)
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/FileUtil.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "receipts/ReceiptBooking.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <latch>
#include <memory>

namespace {
// One deposit article of the test data. The name is read back with fromUtf8, the price is in whole
// currency units rather than cents, and the id serves both as the EAN cell of a receipt line and
// as Pf_ID in the empties row.
struct Kind {
    int id;
    const char* name;
    double price;
};
// The functions below pick an entry with i % 5, so the number of entries and that literal 5 have
// to change together. With ten lines per receipt each kind occurs twice, for example entry 2 at i
// = 2 and i = 7.
const Kind kKinds[] = {{1, "Mehrweg 0,08", 0.08},
                       {2, "Mehrweg 0,15", 0.15},
                       {3, "Einweg 0,25", 0.25},
                       {4, "Kasten 1,50", 1.50},
                       {5, "Kasten 3,10", 3.10}};
// Shared by the prepared orders, the booked receipt, the bare SQLite writes and the psql script.
// Keeping one constant for all of them is what makes both sides of a ratio write the same number
// of rows.
constexpr int kLines = 10;

// An unset variable comes back as an empty string, which main takes as the sign to skip the
// PostgreSQL part or the psql runs.
QString env(const char* name) {
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

// The i-th line of every receipt: kind i mod 5, quantity i + 1.
LineRecord depositLine(int i) {
    const Kind& k = kKinds[i % 5];
    const double quantity = i + 1;
    LineRecord r;
    // The record carries its data twice, as text cells and as typed fields in r.line, and both
    // have to describe the same line. For i = 7 the kind is entry 2 (0.25) and the quantity 8, so
    // the key is 8 and the line total is formatted from 2.00.
    r.set(LineRecord::Key, QString::number(i + 1));
    r.set(LineRecord::Plu, QStringLiteral("LG"));
    r.set(LineRecord::Name, QString::fromUtf8(k.name));
    r.set(LineRecord::Quantity, QString::number(quantity));
    r.set(LineRecord::UnitPrice, Money::format(k.price));
    r.set(LineRecord::Rate, QStringLiteral("19"));
    r.set(LineRecord::LineTotal, Money::format(k.price * quantity));
    r.set(LineRecord::Category, QStringLiteral("0"));
    r.set(LineRecord::Storno, QStringLiteral("0"));
    r.set(LineRecord::Ean, QString::number(k.id));
    r.set(LineRecord::ARabatt, QStringLiteral("0"));
    r.set(LineRecord::KundenRabatt, QStringLiteral("0"));
    r.set(LineRecord::ZwsRabatt, QStringLiteral("0"));
    r.set(LineRecord::Leergut, QStringLiteral("0"));
    r.set(LineRecord::Rate2, QStringLiteral("19"));
    r.set(LineRecord::TaxMode, QStringLiteral("0"));
    r.set(LineRecord::TaxKey1, QStringLiteral("1"));
    r.line.id = i + 1;
    r.line.kind = LineKind::Empties;
    r.line.code = QStringLiteral("LG");
    r.line.name = r.cell(LineRecord::Name);
    r.line.ean = r.cell(LineRecord::Ean);
    r.line.taxKey = QStringLiteral("1");
    r.line.rate = r.line.rate2 = 19;
    r.line.quantity = quantity;
    // The typed line holds the price in integer cents while the cell above holds formatted text.
    // Both come from k.price, so a changed price stays consistent between them.
    r.line.unitPriceCents = Money::toCents(k.price);
    r.line.priced = true;
    return r;
}

// Builds the same ten lines on every call. Booker calls it once as it is constructed, so the cost
// of building the lines stays out of the timed bookings.
LineList receiptLines() {
    LineList lines;
    for (int i = 0; i < kLines; ++i)
        lines << depositLine(i);
    return lines;
}

// One register in a home folder of its own.
struct Register {
    // Session receives raw pointers to objects this struct owns, including the address of its own
    // clock member. A Register therefore has to stay where it was constructed and outlive whatever
    // uses its session. Only the protocol side is opened here; the main database waits for
    // openSqlite or openOdbc, so that the caller chooses the engine and can handle a failure.
    explicit Register(const QString& root) : home(root) {
        home.ensureFolders();
        settings = std::make_unique<SettingsStore>(home);
        db = std::make_unique<Database>(*settings, clock);
        protocol = std::make_unique<ProtocolLog>(*db, *settings, clock);
        db->openProtocol();
        settings->prepareAtStartup();
        session.home = home;
        session.settings = settings.get();
        session.database = db.get();
        session.protocol = protocol.get();
        session.clock = &clock;
        session.operatorId = QStringLiteral("2");
    }
    bool openSqlite() {
        return db->openSqliteFile(home.resolve(QStringLiteral("data/db_source.posdb")));
    }
    // The schema name is set before the first attempt because opening is what runs the schema
    // statements. The call gives up after five failed attempts and returns false, and callers then
    // print db->lastError().
    bool openOdbc(const QString& dsn, const QString& schema) {
        db->setOdbcSchema(schema);
        // Opening runs the schema statements, which can deadlock with registers already at
        // work; start again as a register would.
        for (int attempt = 0; attempt < 5; ++attempt)
            if (db->openOdbc(dsn, QString(), QString()))
                return true;
        return false;
    }
    // count receipts in progress with 10 lines each, written untimed before the run.
    QList<qint64> prepareOrders(int count) {
        // Each entry is the OID of one order, in the order of creation. Booker takes them from the
        // front and the psql scripts name them in their WHERE clauses, so an OID may be used for
        // one booking only. A count of 0 gives an empty list.
        QList<qint64> out;
        const QSqlDatabase d = db->main();
        // One transaction covers all orders and their lines. For the default SQLite run that is
        // 1,001 orders with 10,010 line rows, which would take far longer if every row were
        // committed durably by itself.
        WriteTransaction tx(*db);
        const QString now = DateFormats::toDb(clock.now());
        for (int n = 0; n < count; ++n) {
            const qint64 oid = Sql::insert(d, QStringLiteral("TBL_ORDERS"),
                                           {{QStringLiteral("O_PERSONAL"), session.operatorId},
                                            {QStringLiteral("O_NR"), 0},
                                            {QStringLiteral("O_TEXT"), QStringLiteral("")},
                                            {QStringLiteral("O_DATUM"), now},
                                            {QStringLiteral("O_PARKEN"), 0}},
                                           QStringLiteral("OID"));
            // The stored lines follow the same rule as depositLine, kind i % 5 and quantity i + 1,
            // so the rows in TBL_TEMP agree with the line list that Booker hands to bookReceipt.
            // tpBonID ties them to the order just inserted.
            for (int i = 0; i < kLines; ++i)
                Sql::insertRow(
                    d, QStringLiteral("TBL_TEMP"),
                    {{QStringLiteral("tpPLU"), QStringLiteral("LG")},
                     {QStringLiteral("tpKellnerID"), session.operatorId},
                     {QStringLiteral("tpProdName"), QString::fromUtf8(kKinds[i % 5].name)},
                     {QStringLiteral("tpProdPrice"), kKinds[i % 5].price},
                     {QStringLiteral("tpProdVol"), double(i + 1)},
                     {QStringLiteral("tpDate"), now},
                     {QStringLiteral("tpBonID"), oid}});
            out << oid;
        }
        tx.commit();
        return out;
    }
    // Books one receipt per order; the time of each booking in ms.
    QList<double> book(const QList<qint64>& orders) {
        QList<double> times;
        // The Booker is set up before the first measurement, so building the line list and the
        // sale details is not counted. Each pass then times exactly one call of next() and adds
        // its result to the list, which leaves one figure per order for the median.
        Booker booker(*this, orders);
        for (int i = 0; i < orders.size(); ++i)
            times << BenchSupport::timeRuns(1, [&] { booker.next(); });
        return times;
    }

    // Books the given orders one by one, as the register's "Bon drucken" does.
    struct Booker {
        Booker(Register& reg, QList<qint64> orders)
            : r(reg), pending(std::move(orders)), booking(reg.session) {
            // The sale details are filled once and reused for each receipt, since nothing in them
            // depends on the receipt number except through the voucherCode callback.
            sale.operatorId = r.session.operatorId;
            // Puts 29 in front of the number, pads with zeros and cuts to 12 characters. The
            // number 00042 gives 290004200000; a six-digit number would give 13 characters and
            // loses the last zero.
            sale.voucherCode = [](const QString& number) {
                return (QStringLiteral("29") + number + QStringLiteral("00000")).left(12);
            };
        }
        // Each call uses up one prepared order, and takeFirst must not be called on an empty list.
        // The caller therefore has to prepare at least as many orders as it makes calls, warm-up
        // included.
        void next() {
            // The session is how the booking learns which order it is about to book, so this has
            // to be set before bookReceipt.
            r.session.receiptInProgress = pending.takeFirst();
            const BookingResult result = booking.bookReceipt(lines, sale);
            // A receipt reported as already booked counts as a failure too, because its time would
            // not stand for a full booking. The whole process ends here, even when next() runs on
            // one of the client threads, so no median is formed from incomplete work.
            if (!result.ok || result.alreadyBooked) {
                std::fprintf(stderr, "booking failed: %s\n", qPrintable(result.detail));
                std::exit(1);
            }
        }
        Register& r;
        QList<qint64> pending;
        ReceiptBooking booking;
        SaleDetails sale;
        const LineList lines = receiptLines();
    };

    // The local writes that follow every commit (protocol row, "StartBonNummer"), bare.
    QList<double> localWrites(int count) {
        // Measures in isolation what a booking does outside the database transaction, to show how
        // much of the PostgreSQL time is local. The setting gets a different value each round, 0
        // to 19 for a count of 20, and each figure is the protocol row and the setting together,
        // in milliseconds.
        QList<double> times;
        for (int n = 0; n < count; ++n) {
            QElapsedTimer t;
            t.start();
            protocol->write(QStringLiteral("Bon buchen: 00042| Summe: 37,10"));
            settings->write(SettingsStore::File::Config, QStringLiteral("GLOBAL"),
                            QStringLiteral("StartBonNummer"), QString::number(n));
            times << double(t.nsecsElapsed()) / 1e6;
        }
        return times;
    }

    // Members are destroyed from the bottom up: the session with its raw pointers goes first, then
    // the protocol log, then the database, and only after that the settings, clock and home folder
    // that the database was constructed with. Keep this order when adding members.
    HomeFolder home;
    Clock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Database> db;
    std::unique_ptr<ProtocolLog> protocol;
    Session session;
};

// The order of these names is a contract with headValues, which supplies its 21 values by
// position. A column added, removed or moved here needs the same change there, or values land in
// the wrong columns.
const QStringList kHeadColumns = {
    "Rechnungsnr",  "PersonalID", "Datum",    "Artikel",     "Summe",   "Gegeben",
    "Bezahlt",      "Cashmode",   "KUNDENID", "KundenText",  "aStorno", "KUNDENLAID",
    "KundenRabatt", "ZWSRabatt",  "KassenID", "sAbholdatum", "CASHNr",  "Checkprotocol",
    "BON_START",    "BON_ENDE",   "TischText"};
// Matches the 29 values of lineValues by position. BonNr at index 7 matters in particular, because
// psqlTransaction replaces that position with an expression.
const QStringList kLineColumns = {
    "PLU",       "PRODNAME",     "ProdTax",       "ProdPrice",      "PRODVOL",
    "date",      "KellnerID",    "BonNr",         "Storno",         "CatID",
    "ArtRabatt", "KundenRabatt", "ZWSRabatt",     "prodEAN",        "Option1",
    "OPTION2",   "ProdSerienNr", "Leergut",       "ProdNameZusatz", "StornoMenge",
    "KassenID",  "Cashmethode",  "Checkprotocol", "StornoID",       "Taxzeichen",
    "TaxKey",    "Taxkonto",     "Taxgegenkonto", "ProdTaxID"};
const QStringList kEmptiesColumns = {"Pf_ID", "Pf_name", "Lg_preis", "Lg_menge"};

// Only the receipt number and the time vary; the other values are constants, so each round writes
// a row of practically the same size. The same list feeds the prepared SQLite statement and,
// turned into literals, the psql script.
QVariantList headValues(const QString& number, const QString& now) {
    return {number,
            QStringLiteral("2"),
            now,
            QStringLiteral(" "),
            37.1,
            37.1,
            1,
            QStringLiteral(""),
            qint64(0),
            QStringLiteral(""),
            0,
            qint64(0),
            0.0,
            0.0,
            QStringLiteral("1"),
            QStringLiteral(""),
            0,
            QStringLiteral("043118097112099101100101"),
            QStringLiteral("2026-12-13T20:00:00"),
            QStringLiteral("2026-12-13T20:00:00"),
            QStringLiteral("290004200000")};
}
// The headId links the line to its receipt through BonNr. SqliteFloor passes the real key of the
// head row; psqlTransaction passes 0 and overwrites that position afterwards. Kind and quantity
// follow the same i % 5 and i + 1 rule as the booked lines.
QVariantList lineValues(int i, qint64 headId, const QString& now) {
    const Kind& k = kKinds[i % 5];
    return {QStringLiteral("LG"),
            QString::fromUtf8(k.name),
            19.0,
            k.price,
            double(i + 1),
            now,
            QStringLiteral("2"),
            headId,
            0,
            0,
            0.0,
            0.0,
            0.0,
            QString::number(k.id),
            QStringLiteral(""),
            QStringLiteral(""),
            QStringLiteral(""),
            qint64(0),
            QStringLiteral(""),
            0.0,
            QStringLiteral("1"),
            QStringLiteral("290004200000"),
            QStringLiteral("048049050051052053054055"),
            0,
            QStringLiteral("H"),
            QStringLiteral("3"),
            QStringLiteral("8400"),
            QStringLiteral("1776"),
            1};
}
// The price is written with its sign reversed while the quantity stays positive: i = 2 gives id 3,
// price -0.25 and quantity 3.
QVariantList emptiesValues(int i) {
    const Kind& k = kKinds[i % 5];
    return {qint64(k.id), QString::fromUtf8(k.name), -k.price, double(i + 1)};
}

// Makes one question mark per column, so the statement fits any of the column lists. For
// kEmptiesColumns the result is INSERT INTO tbl_leergut (Pf_ID,Pf_name,Lg_preis,Lg_menge) VALUES
// (?,?,?,?).
QString insertText(const QString& table, const QStringList& columns) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')),
             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// Binds by position from 0 and executes the already prepared statement, so the list must have as
// many values as the statement has placeholders. No SQL is parsed here, which keeps the bare
// writes cheap.
bool execBound(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec();
}

// The floor: the same durable writes without the booking around them.
class SqliteFloor {
public:
    // The second argument is the size of the real config.ini; a block of that many bytes stands in
    // for it, so the file replace in round() moves the same amount of data. Opening through
    // Register gives this database the same schema and settings as the one being booked on.
    SqliteFloor(const QString& root, qint64 configSize)
        : m_bare(root), m_settingsBytes(int(configSize), 'x') {
        if (!m_bare.openSqlite())
            fail();
        const QSqlDatabase d = m_bare.db->main();
        const QSqlDatabase p = m_bare.db->protocol();
        // Everything that belongs to the receipt transaction has to sit on the main connection, or
        // it would fall outside BEGIN and COMMIT. The protocol row goes through the separate
        // protocol connection, as a write of its own.
        for (QSqlQuery* q : {&m_begin, &m_commit, &m_number, &m_head, &m_line, &m_empties})
            *q = QSqlQuery(d);
        m_protocolRow = QSqlQuery(p);
        m_begin.prepare(m_bare.db->dialect().beginWriteStatement());
        m_commit.prepare(QStringLiteral("COMMIT"));
        m_number.prepare(QStringLiteral("UPDATE tbl_BonNr SET BonNr = ?, Date = ?"));
        m_head.prepare(insertText(QStringLiteral("TBL_BESTELLUNGEN"), kHeadColumns));
        m_line.prepare(insertText(QStringLiteral("TBL_VWAREN"), kLineColumns));
        m_empties.prepare(insertText(QStringLiteral("tbl_leergut"), kEmptiesColumns));
        m_protocolRow.prepare(QStringLiteral("INSERT INTO TBL_AUSWERTUNG (Datum, Aktion, "
                                             "Checkprotocol) VALUES (?, ?, ?)"));
        // The UPDATE in round() has no WHERE clause and changes whatever rows exist. Without this
        // seed row it could succeed while changing nothing, and the floor would lack the write for
        // the receipt number.
        Sql::exec(d, QStringLiteral("INSERT INTO tbl_BonNr (BonNr, Date) VALUES ('00000', '')"));
        m_settingsFile = m_bare.home.resolve(QStringLiteral("data/floor.ini"));
        m_now = DateFormats::toDb(m_bare.clock.now());
    }
    // One receipt's writes.
    void round() {
        // Each step runs only while ok holds, so after the first error nothing more is executed
        // and fail() ends the process. BEGIN and COMMIT are prepared statements as well, which
        // leaves no parsing in the measured time.
        bool ok = m_begin.exec();
        // Pads to five digits: the first round writes 00001, the 42nd 00042. Five is a minimum
        // width, so round 100000 would simply have six digits.
        const QString nr = QStringLiteral("%1").arg(++m_n, 5, 10, QLatin1Char('0'));
        ok = ok && execBound(m_number, {nr, m_now});
        ok = ok && execBound(m_head, headValues(nr, m_now));
        // The key has to be read after the head insert and before the lines, since every line
        // stores it in BonNr.
        const qint64 headId = m_head.lastInsertId().toLongLong();
        for (int i = 0; ok && i < kLines; ++i)
            ok = execBound(m_line, lineValues(i, headId, m_now));
        for (int i = 0; ok && i < kLines; ++i)
            ok = execBound(m_empties, emptiesValues(i));
        // The commit comes before the protocol row and the file replace, so these remain separate
        // durable writes after the transaction, in the sequence the booking has them.
        ok = ok && m_commit.exec();
        ok = ok && execBound(m_protocolRow, {QStringLiteral("13.12.2026 20:00:00"),
                                             QStringLiteral("Bon buchen: ") + nr + "| Summe: 37,10",
                                             QStringLiteral("048049050051052053054055")});
        ok = ok && FileUtil::writeFileAtomically(m_settingsFile, m_settingsBytes);
        if (!ok)
            fail();
    }

private:
    // Ends the process instead of returning an error, because a round that stopped early would be
    // too fast and would make the floor look lower than it is.
    [[noreturn]] static void fail() {
        std::fprintf(stderr, "floor failed\n");
        std::exit(1);
    }
    // Declared before the queries so that it is destroyed after them; a QSqlQuery should be gone
    // before the connection it runs on is closed.
    Register m_bare;
    QSqlQuery m_begin, m_commit, m_number, m_head, m_line, m_empties, m_protocolRow;
    QByteArray m_settingsBytes;
    QString m_settingsFile;
    QString m_now;
    int m_n = 0;
};

// A literal for the psql script (values made here, not outside input).
QString literal(const QVariant& v) {
    // Strings are quoted and inner quotes doubled, so O'Neil becomes 'O''Neil'. Numbers go out as
    // plain text, 0.08 as 0.08. The type inside the variant decides, which is why the string "1"
    // for KassenID is quoted and the integer 1 is not.
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    return v.toString();
}
// Produces one bracketed row; emptiesValues(2) becomes (3,'Einweg 0,25',-0.25,3). Rows joined with
// commas can follow a single VALUES.
QString valuesText(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << literal(v);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The statements one booking sends, as psql sends them: one round trip each.
QString psqlTransaction(int n, qint64 oid) {
    // The P prefix and five digits give P00001 for n = 1. The caller hands out the numbers, so
    // each receipt in the psql tables gets its own.
    const QString nr = QStringLiteral("P%1").arg(n, 5, 10, QLatin1Char('0'));
    const QString now = QStringLiteral("2026-12-13 20:00:00");
    QString s;
    const SqlDialect postgres(Engine::PostgreSQL);
    // The lock on tbl_BonNr comes before the number is read and is held until COMMIT, so clients
    // running at once queue here for the number. With four clients this waiting is part of the
    // measured time.
    s += postgres.beginWriteStatement() + QStringLiteral(";\n") +
         postgres.lockTableStatement(QStringLiteral("tbl_BonNr")) + QStringLiteral(";\n");
    s += QStringLiteral("SELECT O_TEXT FROM TBL_ORDERS WHERE OID = %1;\n").arg(oid);
    s += QStringLiteral("SELECT BonNr FROM tbl_BonNr;\n");
    s += QStringLiteral("UPDATE tbl_BonNr SET BonNr = '%1', Date = '%2';\n").arg(nr, now);
    s += QStringLiteral("SELECT MIN(tpDate) FROM TBL_TEMP WHERE tpBonID = %1;\n").arg(oid);
    s += QStringLiteral("INSERT INTO TBL_BESTELLUNGEN (%1) VALUES %2 RETURNING ID;\n")
             .arg(kHeadColumns.join(QLatin1Char(',')), valuesText(headValues(nr, now)));
    s += QStringLiteral("SELECT TaxKey, Taxkonto, Taxgegenkonto FROM TBL_TAX WHERE "
                        "UST_SCHLUESSEL = 1;\n");
    QStringList lines, empties;
    for (int i = 0; i < kLines; ++i) {
        QStringList parts;
        for (const QVariant& v : lineValues(i, 0, now))
            parts << literal(v);
        // The script cannot carry the key returned by the head insert over to the next statement,
        // so the database looks it up. currval is kept per session and gives the value this client
        // drew last, whatever the other clients insert meanwhile. The column name is passed in
        // lower case because pg_get_serial_sequence takes that argument literally.
        parts[7] = QStringLiteral("currval(pg_get_serial_sequence('tbl_bestellungen', 'id'))");
        lines << QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        empties << valuesText(emptiesValues(i));
    }
    // All ten lines travel in one INSERT with ten rows, and the empties likewise, so each group
    // costs a single round trip.
    s += QStringLiteral("INSERT INTO TBL_VWAREN (%1) VALUES %2;\n")
             .arg(kLineColumns.join(QLatin1Char(',')), lines.join(QLatin1Char(',')));
    s += QStringLiteral("INSERT INTO tbl_leergut (%1) VALUES %2;\n")
             .arg(kEmptiesColumns.join(QLatin1Char(',')), empties.join(QLatin1Char(',')));
    s += QStringLiteral("UPDATE TBL_ORDERS SET O_TEXT = '%1' WHERE OID = %2;\nCOMMIT;\n")
             .arg(nr)
             .arg(oid);
    return s;
}

// Runs psql clients at once, each sending its receipts; wall time per receipt in ms.
double psqlPerReceipt(const QString& dir, const QString& schema, const QString& port,
                      const QList<QList<qint64>>& ordersPerClient, int* firstNumber) {
    // The server's clock before the first and after the last transaction of each client: the
    // start of psql and its connection are not part of the floor.
    const QString clock = QStringLiteral("SELECT extract(epoch FROM clock_timestamp());\n");
    // Scripts are written completely before any client starts, so producing the files does not
    // overlap with the measured period. The number behind firstNumber advances with each receipt
    // and carries on in the caller's next call.
    QList<QString> scripts, outputs;
    int receipts = 0;
    for (int c = 0; c < ordersPerClient.size(); ++c) {
        QString script = QStringLiteral("SET search_path TO %1;\n").arg(schema) + clock;
        for (qint64 oid : ordersPerClient.at(c))
            script += psqlTransaction((*firstNumber)++, oid);
        script += clock;
        scripts << QDir(dir).filePath(QStringLiteral("psql%1.sql").arg(c));
        outputs << QDir(dir).filePath(QStringLiteral("psql%1.out").arg(c));
        FileUtil::writeFileAtomically(scripts.last(), script.toUtf8());
        receipts += int(ordersPerClient.at(c).size());
    }
    QList<QProcess*> clients;
    for (int c = 0; c < scripts.size(); ++c) {
        auto* p = new QProcess;
        // -X ignores a personal start-up file, and -q, -A and -t reduce the output to bare result
        // rows, so that the first line of the file is the first clock value and not a SET message.
        // ON_ERROR_STOP makes a failed statement end the script with a non-zero exit code.
        p->start(QStringLiteral("psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                  QStringLiteral("-t"), QStringLiteral("-o"), outputs.at(c), QStringLiteral("-v"),
                  QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-p"), port, QStringLiteral("-U"),
                  QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("leergut"),
                  QStringLiteral("-f"), scripts.at(c)});
        clients << p;
    }
    bool ok = true;
    for (QProcess* p : clients) {
        // ok stands last on purpose: if it came first, one failed client would stop the loop from
        // waiting for the others. The clients already run in parallel, so waiting for them in turn
        // costs nothing; the limit is ten minutes per wait.
        ok = p->waitForFinished(600000) && p->exitCode() == 0 && ok;
        if (p->exitCode() != 0)
            std::fprintf(stderr, "psql: %s\n", p->readAllStandardError().constData());
        delete p;
    }
    double first = 0, last = 0;
    for (const QString& out : outputs) {
        QFile f(out);
        const QList<QByteArray> lines =
            f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\n') : QList<QByteArray>{};
        // The first and last lines are the two clock values, with the query results in between. An
        // output that is missing or holds fewer than two lines gives no period to measure, and -1
        // is returned as the sign of failure.
        if (lines.size() < 2)
            return -1;
        const double start = lines.first().toDouble(), end = lines.last().toDouble();
        // Zero means that no start has been seen yet. The period runs from the earliest start to
        // the latest end over all clients: with 100 receipts between 10.0 s and 10.5 s the result
        // is 0.5 * 1000 / 100 = 5 ms per receipt.
        first = first == 0 ? start : std::min(first, start);
        last = std::max(last, end);
    }
    return ok && last > first ? (last - first) * 1000 / receipts : -1;
}
} // namespace

// Four registers booking at once, each with its own connection on its own thread; the wall
// time per receipt from the moment all are ready, and every booking's own time.
double bookWithFourClients(const QString& root, const QString& dsn, const QString& schema,
                           int receiptsEach, int block, QList<double>* latencies) {
    QMutex mutex;
    // Five parties: the four client threads and the calling thread, which starts the stopwatch
    // once all have arrived. Changing the number of clients means changing this count too.
    std::latch ready(5);
    QList<QThread*> threads;
    int booked = 0;
    for (int c = 0; c < 4; ++c) {
        // c is captured by value because the loop variable moves on while the thread still needs
        // it. The Register is created inside the thread because a Qt database connection may only
        // be used by the thread that made it.
        threads << QThread::create([&, c] {
            Register reg(QStringLiteral("%1/b%2-c%3").arg(root).arg(block).arg(c));
            reg.session.operatorId = QString::number(20 + c);
            reg.session.registerId = QString::number(c + 1);
            const bool open = reg.openOdbc(dsn, schema);
            const QList<qint64> orders = open ? reg.prepareOrders(receiptsEach) : QList<qint64>{};
            // A client that could not open its database has to arrive here as well, or the other
            // threads and the caller would wait forever. It leaves right afterwards and adds
            // nothing to the count.
            ready.arrive_and_wait();
            if (!open)
                return;
            const QList<double> t = reg.book(orders);
            // Guards the shared latency list and the counter. It is taken only after all of this
            // client's bookings are done, so waiting for it never shows up in a booking's own
            // time.
            QMutexLocker lock(&mutex);
            *latencies << t;
            booked += int(t.size());
        });
    }
    for (QThread* t : threads)
        t->start();
    ready.arrive_and_wait();
    QElapsedTimer wall;
    wall.start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    // Reading the counter needs no lock, since all threads have been joined. The lower bound of 1
    // avoids a division by zero when no client could open its database.
    return double(wall.nsecsElapsed()) / 1e6 / std::max(1, booked);
}

// A floor of 0 or less prints 0.00 instead of dividing. Callers that already have a finished ratio
// pass it as booking together with a floor of 1.
void printRatio(const char* what, double booking, double floor) {
    std::printf("  ratio %s %.2f (target at most 1.5)\n", what, floor > 0 ? booking / floor : 0.0);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number is read as 0 by atoi and therefore ends up as the minimum of 10
    // receipts.
    const int receipts = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    // Declared ahead of the registers, so their databases are closed before the folder is removed.
    QTemporaryDir dir;
    std::printf("Booking a deposit receipt of %d \"LG\" lines\n\n", kLines);

    // SQLite: bookings and floor rounds alternate, so a machine that slows down or speeds up
    // during the run (other work, the disk's cache) weighs on both alike.
    {
        Register reg(dir.filePath(QStringLiteral("sqlite")));
        if (!reg.openSqlite()) {
            std::fprintf(stderr, "no database: %s\n", qPrintable(reg.db->lastError()));
            return 1;
        }
        // One order more than is timed, because the warm-up booking on the next line uses one up.
        Register::Booker booker(reg, reg.prepareOrders(receipts + 1));
        booker.next(); // warm-up
        const qint64 configSize = QFileInfo(reg.settings->path(SettingsStore::File::Config)).size();
        SqliteFloor floor(dir.filePath(QStringLiteral("floor")), configSize);
        floor.round();
        QList<double> times, floorTimes;
        BenchSupport::timeAlternating(
            receipts, [&] { booker.next(); }, [&] { floor.round(); }, &times, &floorTimes);
        const double b = BenchSupport::median(times), f = BenchSupport::median(floorTimes);
        std::printf("SQLite, %d receipts (WAL, synchronous=FULL):\n", receipts);
        std::printf("  booking                 median %7.2f ms per receipt\n", b);
        std::printf("  floor (same writes bare) median %7.2f ms per receipt\n", f);
        std::printf("  ratio %.2f (target at most 1.5)\n\n", f > 0 ? b / f : 0.0);
    }

    const QString dsn = env("LEERGUT_TEST_ODBC_DSN");
    if (dsn.isEmpty()) {
        std::printf("PostgreSQL: skipped (set LEERGUT_TEST_ODBC_DSN, for example under the "
                    "services of scripts/test)\n");
        return 0;
    }
    const QString port = env("LEERGUT_TEST_PG_PORT");
    // In blocks of booking and psql in turn, for the same reason as above.
    constexpr int kBlocks = 3;
    // At most 300 receipts in total, split into blocks and rounded down to a multiple of 4 so that
    // four clients can share a block evenly. 1000 gives 300 / 3 = 100; 50 gives 16; 10 gives 3,
    // which rounds to 0 and is lifted to 4.
    const int perBlock = std::max(4, std::min(receipts, 300) / kBlocks / 4 * 4);
    // The process id keeps runs on the same server apart. The name consists of lower-case letters,
    // digits and underscores, so it can go into SQL without quotes.
    const QString schema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
    std::printf("PostgreSQL through ODBC (%s), %d receipts in %d blocks per measurement:\n",
                qPrintable(dsn), perBlock * kBlocks, kBlocks);
    QList<double> one, local, psqlOne, latencies, four, psqlFour, ratioOne, ratioFour;
    {
        Register reg(dir.filePath(QStringLiteral("pg1")));
        if (!reg.openOdbc(dsn, schema)) {
            std::fprintf(stderr, "no data source: %s\n", qPrintable(reg.db->lastError()));
            return 1;
        }
        Register::Booker(reg, reg.prepareOrders(1)).next(); // warm-up
        // psql works in tables of its own: its number series is not the till's.
        const QString psqlSchema = schema + QStringLiteral("_psql");
        // This register never books. It creates the tables in the second schema and fills in the
        // orders that the psql scripts then work on.
        Register psqlTables(dir.filePath(QStringLiteral("psql")));
        if (!psqlTables.openOdbc(dsn, psqlSchema)) {
            std::fprintf(stderr, "no data source: %s\n", qPrintable(psqlTables.db->lastError()));
            return 1;
        }
        // Passed by pointer to every psql run, so the numbers keep rising across all blocks and
        // both client counts.
        int number = 1;
        for (int block = 0; block < kBlocks; ++block) {
            // Booking and psql side by side, one client and then four; every other block psql
            // goes first, so neither always follows the other's work (the server tidying up
            // after the rows just written).
            const QList<qint64> orders = reg.prepareOrders(perBlock);
            const QList<qint64> psqlOrders = psqlTables.prepareOrders(perBlock);
            // Four lists with a quarter of the block each, 25 orders for a block of 100, so one
            // and four psql clients send the same total. All orders are prepared before the first
            // measurement of the block.
            QList<QList<qint64>> psqlSplit;
            for (int c = 0; c < 4; ++c)
                psqlSplit << psqlTables.prepareOrders(perBlock / 4);
            QList<double> t, fourT;
            double overall = 0, p1 = 0, p4 = 0;
            auto booking1 = [&] { t = reg.book(orders); };
            auto psql1 = [&] {
                if (!port.isEmpty())
                    p1 = psqlPerReceipt(dir.path(), psqlSchema, port, {psqlOrders}, &number);
            };
            // Each block opens four new registers on the same schema as reg, so they share its
            // receipt number. Opening and preparing happen before the latch and are not timed, and
            // the block number keeps their home folders apart.
            auto booking4 = [&] {
                overall = bookWithFourClients(dir.filePath(QStringLiteral("pg4")), dsn, schema,
                                              perBlock / 4, block, &fourT);
            };
            auto psql4 = [&] {
                if (!port.isEmpty())
                    p4 = psqlPerReceipt(dir.path(), psqlSchema, port, psqlSplit, &number);
            };
            // Blocks 0 and 2 start with the booking, block 1 with psql. The single-client pair
            // comes before the four-client pair in either case.
            if (block % 2 == 0) {
                booking1();
                psql1();
                booking4();
                psql4();
            } else {
                psql1();
                booking1();
                psql4();
                booking4();
            }
            // one and latencies collect every single booking over all blocks, while four, psqlOne
            // and psqlFour get one value per block. Their medians therefore rest on different
            // numbers of samples.
            one << t;
            local << reg.localWrites(20);
            latencies << fourT;
            four << overall;
            // Without a port p1 and p4 are still 0, so no ratio can be formed for this block.
            if (port.isEmpty())
                continue;
            psqlOne << p1;
            psqlFour << p4;
            // The ratio is formed within the block, so a slow phase of the server affects both of
            // its parts. A booking median of 6 ms beside 4 ms for psql gives 1.5; the median of
            // the blocks is printed at the end.
            ratioOne << BenchSupport::median(t) / p1;
            ratioFour << overall / p4;
        }
        std::printf("  1 client   booking median %7.2f ms per receipt, of which %.2f ms local "
                    "writes after the commit (protocol row, config.ini)\n",
                    BenchSupport::median(one), BenchSupport::median(local));
        std::printf("  4 clients  booking median %7.2f ms per receipt (latency), %.2f ms per "
                    "receipt overall\n",
                    BenchSupport::median(latencies), BenchSupport::median(four));
        if (port.isEmpty()) {
            std::printf("  psql: skipped (set LEERGUT_TEST_PG_PORT)\n");
        } else {
            std::printf("  1 client   psql, same transaction     %7.2f ms per receipt\n",
                        BenchSupport::median(psqlOne));
            std::printf("  4 clients  psql, same transaction     %7.2f ms per receipt overall\n",
                        BenchSupport::median(psqlFour));
            // Each block's booking against the psql run beside it; the median block.
            printRatio("1 client", BenchSupport::median(ratioOne), 1);
            printRatio("4 clients", BenchSupport::median(ratioFour), 1);
        }
        // Both schemas were created for this run alone. CASCADE is needed because they still
        // contain their tables, and a schema with contents cannot be dropped without it.
        for (const QString& name : {schema, psqlSchema})
            Sql::exec(reg.db->main(),
                      QStringLiteral("DROP SCHEMA ") + name + QStringLiteral(" CASCADE"));
    }
    return 0;
}
