// One register that books deposit receipts as fast as it can, for the reliability tests.
//
//   booking_driver --home DIR (--sqlite FILE | --odbc DSN --schema NAME)
//                  --register ID --operator NR --count N [--seed S]
//
// Every receipt: take the operator's receipt in progress (or open one), give it 1-10 "LG" lines
// in one transaction when it has none, read its lines, book them and clear it, as the register
// does. A receipt in progress left with lines by an earlier run that was killed is booked
// first. Line names carry "#k/n @order", so a check can see whether a receipt is whole and
// whether one receipt in progress was stored twice. --count 0 books until the process is
// killed. Prints "booked <number>" for each receipt; exit code 0 on success.
#include "TempLines.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "receipts/ReceiptBooking.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
struct Kind {
    int id;
    const char* name;
    double price;
};
const Kind kKinds[] = {{1, "Mehrweg 0,08", 0.08},
                       {2, "Mehrweg 0,15", 0.15},
                       {3, "Einweg 0,25", 0.25},
                       {4, "Kasten 1,50", 1.50},
                       {5, "Kasten 3,10", 3.10}};

int fail(const QString& text) {
    QTextStream(stderr) << text << Qt::endl;
    return 2;
}

// The operator's open receipt in progress, or 0.
qint64 openReceipt(const QSqlDatabase& db, const QString& op) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT MAX(OID) FROM TBL_ORDERS WHERE O_PERSONAL = ? AND "
                                      "O_PARKEN = 0"),
                       {op}, 0)
        .toLongLong();
}

bool fillReceipt(Database& database, Session& s, QRandomGenerator& random) {
    const QSqlDatabase db = database.main();
    WriteTransaction tx(database);
    if (!tx.isActive())
        return false;
    const int n = random.bounded(1, 11);
    const QDateTime now = s.clock->now();
    for (int k = 1; k <= n; ++k) {
        const Kind& kind = kKinds[random.bounded(5)];
        TempLines::Line l;
        l.name = QStringLiteral("%1 #%2/%3 @%4")
                     .arg(QString::fromUtf8(kind.name))
                     .arg(k)
                     .arg(n)
                     .arg(s.receiptInProgress);
        l.price = kind.price;
        l.quantity = random.bounded(1, 25);
        l.ean = QString::number(kind.id);
        if (TempLines::add(db, s.receiptInProgress, s.operatorId, l, now) <= 0)
            return false;
    }
    return tx.commit();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    for (const char* o :
         {"home", "sqlite", "odbc", "schema", "register", "operator", "count", "seed"})
        p.addOption(QCommandLineOption(QString::fromLatin1(o), QString(), QStringLiteral("v")));
    p.process(app);

    HomeFolder home(p.value(QStringLiteral("home")));
    if (!home.ensureFolders())
        return fail(QStringLiteral("home folder"));
    SettingsStore settings(home);
    Clock clock;
    Database database(settings, clock);
    ProtocolLog protocol(database, settings, clock);
    if (!database.openProtocol())
        return fail(database.lastError());
    settings.prepareAtStartup();
    // Opening runs the schema statements, which on PostgreSQL can deadlock with the bookings
    // of registers already at work; a register would be started again.
    bool opened = false;
    for (int attempt = 0; !opened && attempt < 5; ++attempt) {
        if (p.isSet(QStringLiteral("sqlite"))) {
            opened = database.openSqliteFile(p.value(QStringLiteral("sqlite")));
        } else {
            database.setOdbcSchema(p.value(QStringLiteral("schema")));
            opened = database.openOdbc(p.value(QStringLiteral("odbc")), QString(), QString());
        }
    }
    if (!opened)
        return fail(database.lastError());

    Session s;
    s.home = home;
    s.settings = &settings;
    s.database = &database;
    s.protocol = &protocol;
    s.clock = &clock;
    s.registerId = p.value(QStringLiteral("register"));
    s.operatorId = p.value(QStringLiteral("operator"));
    const int count = p.value(QStringLiteral("count")).toInt();
    QRandomGenerator random(p.isSet(QStringLiteral("seed"))
                                ? p.value(QStringLiteral("seed")).toUInt()
                                : QRandomGenerator::global()->generate());

    const QSqlDatabase db = database.main();
    ReceiptBooking booking(s);
    SaleDetails sale;
    sale.operatorId = s.operatorId;
    sale.voucherCode = [](const QString& number) {
        return (QStringLiteral("29") + number + QStringLiteral("00000")).left(12);
    };
    QTextStream out(stdout);
    for (int done = 0; count == 0 || done < count; ++done) {
        s.receiptInProgress = openReceipt(db, s.operatorId);
        if (s.receiptInProgress == 0) {
            s.receiptInProgress = TempLines::openOrder(db, s.operatorId, clock.now());
            if (s.receiptInProgress <= 0)
                return fail(QStringLiteral("no receipt in progress"));
        }
        LineList lines = TempLines::load(db, s.receiptInProgress, s.operatorId);
        if (lines.isEmpty()) {
            // Like the register, try again when the database turned the transaction down.
            int attempts = 0;
            while (!fillReceipt(database, s, random))
                if (++attempts == 4)
                    return fail(QStringLiteral("lines not written"));
            lines = TempLines::load(db, s.receiptInProgress, s.operatorId);
        }
        const BookingResult r = booking.bookReceipt(lines, sale);
        if (!r.ok)
            return fail(r.message + QLatin1Char(' ') + r.detail);
        if (!booking.clearReceiptInProgress())
            return fail(QStringLiteral("receipt in progress not cleared"));
        out << "booked " << r.receiptNumber << (r.alreadyBooked ? " again" : "") << Qt::endl;
    }
    return 0;
}
