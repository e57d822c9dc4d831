// Pressing a deposit button on the register: line insert, protocol entry and list refresh (no
// painting), on a receipt that grows to 50 lines, with 0 and with 100,000 stored receipts.
// Printed next to the floor measured in the same run: the same two durable writes done bare
// (one row committed into an SQLite file with the business database's settings, one protocol
// entry). Target: at most twice the floor, and the same with 100,000 stored receipts.
#include "BenchSupport.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/PromptService.h"
#include "foundation/Sql.h"
#include "foundation/TillServices.h"
#include "receipts/ReceiptBooking.h"
#include "register/ReceiptInProgress.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr int kPresses = 500;
constexpr int kLinesPerReceipt = 50;

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void storeReceipts(const QSqlDatabase& db, int count) {
    Sql::exec(db, "BEGIN");
    QSqlQuery head(db);
    head.prepare("INSERT INTO TBL_BESTELLUNGEN (Rechnungsnr, PersonalID, Datum, Artikel, Summe, "
                 "KassenID, Zabschlag) VALUES (?, '2', ?, ' ', ?, '1', 0)");
    QSqlQuery line(db);
    line.prepare("INSERT INTO TBL_VWAREN (BonNr, PLU, PRODNAME, ProdPrice, PRODVOL, date, "
                 "KellnerID, prodEAN, KassenID) VALUES (?, 'LG', 'Einweg 0,25', 0.25, ?, ?, '2', "
                 "'3', '1')");
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 1; i <= count; ++i) {
        const QString when = DateFormats::toDb(start.addSecs(qint64(i) * 60));
        head.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        head.addBindValue(when);
        head.addBindValue(0.25 * (i % 20 + 1));
        head.exec();
        line.addBindValue(i);
        line.addBindValue(double(i % 20 + 1));
        line.addBindValue(when);
        line.exec();
    }
    Sql::exec(db, "COMMIT");
}

struct Figures {
    double floorMs = 0;
    double pressMs = 0;
};

Figures run(int storedReceipts) {
    QTemporaryDir dir;
    BenchSupport::QuietPrompts prompts;
    TillServices till(HomeFolder(dir.path()), prompts);
    HomeFolder& home = till.home;
    Database& db = till.database;
    home.ensureFolders();
    db.openProtocol();
    till.settings.prepareAtStartup();
    db.openMain(false);
    Session& session = till.session;
    session.operatorId = QStringLiteral("2");
    if (storedReceipts > 0)
        storeReceipts(db.main(), storedReceipts);

    Figures f;
    // Floor: one row committed into a file with the same settings, one protocol entry.
    {
        QSqlDatabase bare = QSqlDatabase::addDatabase("QSQLITE", "floor");
        bare.setDatabaseName(home.resolve("data/floor.posdb"));
        bare.open();
        Sql::exec(bare, "PRAGMA journal_mode=WAL");
        Sql::exec(bare, "PRAGMA synchronous=FULL");
        Sql::exec(bare, "CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, b DOUBLE)");
        f.floorMs = BenchSupport::medianMs(kPresses, [&] {
            Sql::exec(bare, "INSERT INTO t (a, b) VALUES (?, ?)", {QStringLiteral("Einweg"), 0.25});
            till.protocol.write(
                QStringLiteral("PfandRueckzahlung: Einweg 0,25 - 1 x 0,25| MwSt: 19| Bon: 1"));
        });
        bare.close();
    }
    QSqlDatabase::removeDatabase("floor");

    ReceiptInProgress receipt(session);
    receipt.open();
    QList<double> presses;
    const qint64 kinds[] = {1, 3, 5};
    for (int i = 0; i < kPresses; ++i) {
        if (receipt.lines().size() >= kLinesPerReceipt) {
            ReceiptBooking(session).clearReceiptInProgress();
            receipt.refresh();
        }
        QElapsedTimer t;
        t.start();
        receipt.pressDepositButton(kinds[i % 3]);
        presses << double(t.nsecsElapsed()) / 1e6;
    }
    f.pressMs = median(presses);
    db.closeMain();
    return f;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "deposit button press (" << kPresses << " presses, receipts of up to "
        << kLinesPerReceipt << " lines), median ms\n";
    out << "stored receipts | floor (2 durable writes) | press | press / floor\n";
    for (int stored : {0, 100000}) {
        const Figures f = run(stored);
        out << QStringLiteral("%1 | %2 | %3 | %4\n")
                   .arg(stored, 15)
                   .arg(f.floorMs, 24, 'f', 3)
                   .arg(f.pressMs, 5, 'f', 3)
                   .arg(f.floorMs > 0 ? f.pressMs / f.floorMs : 0, 13, 'f', 2);
        out.flush();
    }
    return 0;
}
