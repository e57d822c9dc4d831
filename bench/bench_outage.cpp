// How soon a register books again once its database server is back: a register idle through
// an outage of its PostgreSQL server (a server of the benchmark's own, stopped for a few
// seconds; the register notices nothing until its next tap, which checks the connection after
// the pause and reconnects at once) books a receipt the moment the server accepts connections
// again. Timed from the server accepting
// connections to the receipt stored and printed; target at most 1 s.
//
//   bench_outage [rounds]
#include "BenchSupport.h"
#include "EventPause.h"
#include "PgCluster.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5;
    QTextStream out(stdout);
    PgCluster pg;
    if (!pg.setUp()) {
        out << "no PostgreSQL server of its own: " << pg.error() << Qt::endl;
        return 1;
    }
    Clock clock;
    BenchSupport::Home home(clock);
    if (!home.database.openOdbc(PgCluster::dataSource(), QString(), QString())) {
        out << "no database: " << home.database.lastError() << Qt::endl;
        return 1;
    }
    home.settings.writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                   QStringLiteral("file:") +
                                       home.home.resolve(QStringLiteral("data/bon.prn")));
    ProtocolLog protocol(home.database, home.settings, clock);
    home.database.openProtocol();
    BenchSupport::QuietPrompts prompts; // counts what the register would show
    ConnectionMonitor monitor(home.database, &protocol, &prompts);
    Session s = home.session();
    s.protocol = &protocol;
    s.prompts = &prompts;
    s.connection = &monitor;
    s.operatorId = QStringLiteral("2");
    ReceiptInProgress receipt(s);
    receipt.open();

    // One receipt: a press and " Bon drucken", as the register window runs them.
    auto book = [&] {
        bool added = false;
        monitor.run([&] { added = receipt.pressDepositButton(1); });
        ReceiptCompletion completion(s, receipt);
        ReceiptCompletion::Outcome o;
        monitor.run([&] { o = completion.complete(); });
        return added && o.result == ReceiptCompletion::Result::Completed;
    };
    if (!book()) {
        out << "FAILED: the first receipt was not booked" << Qt::endl;
        return 1;
    }
    QList<double> times;
    for (int r = 0; r < rounds; ++r) {
        pg.stop(QStringLiteral("fast"));
        runEventsFor(4000); // nobody taps: the register does not touch the server meanwhile
        pg.start();         // returns once the server accepts connections
        QElapsedTimer t;
        t.start();
        const bool booked = book();
        times << double(t.nsecsElapsed()) / 1e6;
        if (!booked) {
            out << "FAILED: no receipt booked after the server came back" << Qt::endl;
            return 1;
        }
    }
    out << "background attempts during the outages: " << monitor.backgroundAttempts()
        << ", messages: " << prompts.asked() << Qt::endl;
    const bool met = BenchSupport::report(
        QStringLiteral("outage: server back -> next receipt booked (against 1 s)"),
        BenchSupport::median(times), 1000.0, 1.0);
    return met ? 0 : 1;
}
