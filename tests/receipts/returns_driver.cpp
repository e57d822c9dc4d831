// One workplace putting together and booking returns of empties in a loop, for the test of
// workplaces booking at the same time.
//
//   returns_driver --home DIR (--sqlite FILE | --odbc DSN --schema NAME) --supplier ID --count N
//
// Every round adds 1-3 pending rows (kinds 1-3, 1-5 containers each) and books the pending
// list as a return to its supplier. Prints "added Q" for every pending row and "booked N" for
// every return; exit code 0 on success.
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "receipts/EmptiesReturns.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    for (const char* o : {"home", "sqlite", "odbc", "schema", "supplier", "count"})
        p.addOption(QCommandLineOption(QString::fromLatin1(o), QString(), QStringLiteral("v")));
    p.process(app);
    QTextStream err(stderr);
    HomeFolder home(p.value(QStringLiteral("home")));
    if (!home.ensureFolders())
        return 2;
    SettingsStore settings(home);
    Clock clock;
    Database database(settings, clock);
    ProtocolLog protocol(database, settings, clock);
    if (!database.openProtocol())
        return 2;
    settings.prepareAtStartup();
    bool opened = false;
    if (p.isSet(QStringLiteral("sqlite"))) {
        opened = database.openSqliteFile(p.value(QStringLiteral("sqlite")));
    } else {
        database.setOdbcSchema(p.value(QStringLiteral("schema")));
        opened = database.openOdbc(p.value(QStringLiteral("odbc")), QString(), QString());
    }
    if (!opened) {
        err << database.lastError() << Qt::endl;
        return 2;
    }
    Session s;
    s.home = home;
    s.settings = &settings;
    s.database = &database;
    s.protocol = &protocol;
    s.clock = &clock;
    EmptiesReturns returns(s);
    const qint64 supplier = p.value(QStringLiteral("supplier")).toLongLong();
    const int count = p.value(QStringLiteral("count")).toInt();
    QRandomGenerator random{quint32(supplier)};
    QTextStream out(stdout);
    for (int done = 0; done < count; ++done) {
        const int rows = random.bounded(1, 4);
        for (int r = 0; r < rows; ++r) {
            const int quantity = random.bounded(1, 6);
            if (returns.addPending(random.bounded(1, 4), quantity))
                out << "added " << quantity << Qt::endl;
        }
        const EmptiesReturns::Booking b = returns.book(supplier);
        if (b.outcome == EmptiesReturns::Outcome::Failed) {
            err << "failed: " << b.error << Qt::endl;
            return 1;
        }
        if (b.outcome == EmptiesReturns::Outcome::Booked)
            out << "booked " << b.head.number << Qt::endl;
    }
    return 0;
}
