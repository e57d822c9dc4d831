// One register at work, as the register window drives it, for the outage tests: deposit presses
// and " Bon drucken" through the connection monitor, vouchers printed into a file.
//
//   register_driver --home DIR --odbc DSN --register ID --operator NR --receipts N
//                   --presses K --print FILE [--seconds S] [--until FILE]
//
// It completes N receipts of K presses each (a receipt whose completion failed is completed
// again before new presses), however the database comes and goes, and gives up after S seconds
// (default 240). With --until it goes on booking after N until that file exists, so that a
// fast machine cannot finish before the test's outages are over. Every press either adds its line
// or tells the operator (a message); one that does neither is counted as silent. Prints "booked
// NUMBER" per completed receipt and at the end "summary presses=.. added=.. told=.. silent=..
// completed=.. notbooked=..".
#include "EventPause.h"
#include "ScriptedPrompt.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/TillServices.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

namespace {
int fail(const QString& text) {
    QTextStream(stderr) << text << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    for (const char* o : {"home", "odbc", "register", "operator", "receipts", "presses", "print",
                          "seconds", "until"})
        p.addOption(QCommandLineOption(QString::fromLatin1(o), QString(), QStringLiteral("v")));
    p.process(app);

    ScriptedPrompt prompts;
    TillServices till(HomeFolder(p.value(QStringLiteral("home"))), prompts);
    if (!till.home.ensureFolders())
        return fail(QStringLiteral("home folder"));
    Database& database = till.database;
    if (!database.openProtocol())
        return fail(database.lastError());
    till.settings.prepareAtStartup();
    till.settings.writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                   QStringLiteral("file:") + p.value(QStringLiteral("print")));
    bool opened = false;
    for (int attempt = 0; !opened && attempt < 5; ++attempt)
        opened = database.openOdbc(p.value(QStringLiteral("odbc")), QString(), QString());
    if (!opened)
        return fail(database.lastError());

    ConnectionMonitor monitor(database, &till.protocol, &prompts);
    Session& s = till.session;
    s.connection = &monitor;
    s.registerId = p.value(QStringLiteral("register"));
    s.operatorId = p.value(QStringLiteral("operator"));

    ReceiptInProgress receipt(s);
    receipt.open();
    const int receipts = p.value(QStringLiteral("receipts")).toInt();
    const int presses = p.value(QStringLiteral("presses")).toInt();
    const int seconds =
        p.isSet(QStringLiteral("seconds")) ? p.value(QStringLiteral("seconds")).toInt() : 240;
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    int pressed = 0, added = 0, told = 0, silent = 0, completed = 0, notBooked = 0;
    QTextStream out(stdout);
    const QString until = p.value(QStringLiteral("until"));
    auto moreWanted = [&] {
        return completed < receipts || !receipt.isEmpty() ||
               (!until.isEmpty() && !QFileInfo::exists(until));
    };
    while (moreWanted() && !deadline.hasExpired()) {
        for (int k = 0; receipt.isEmpty() && k < presses; ++k) {
            const qsizetype before = prompts.asked.size();
            bool lineAdded = false;
            const qint64 kind = QRandomGenerator::global()->bounded(1, 6);
            monitor.run([&] { lineAdded = receipt.pressDepositButton(kind); });
            ++pressed;
            if (lineAdded)
                ++added;
            else if (prompts.asked.size() > before)
                ++told;
            else
                ++silent;
            runEventsFor(QRandomGenerator::global()->bounded(5, 40));
        }
        if (receipt.isEmpty())
            continue;
        ReceiptCompletion completion(s, receipt);
        ReceiptCompletion::Outcome o;
        monitor.run([&] { o = completion.complete(); });
        if (o.result == ReceiptCompletion::Result::Completed ||
            o.result == ReceiptCompletion::Result::AlreadyBooked) {
            ++completed;
            out << "booked " << o.receiptNumber << Qt::endl;
        } else {
            ++notBooked;
            runEventsFor(200);
        }
        runEventsFor(QRandomGenerator::global()->bounded(5, 60));
    }
    out << "summary presses=" << pressed << " added=" << added << " told=" << told
        << " silent=" << silent << " completed=" << completed << " notbooked=" << notBooked
        << Qt::endl;
    return completed >= receipts ? 0 : 1;
}
