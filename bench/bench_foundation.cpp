// Foundation writes on the SQLite default (WAL, synchronous=FULL): a protocol entry and one
// deposit line of a receipt in progress, each next to its floor, a bare prepared INSERT plus
// commit of the same row into an SQLite file with the same settings.
//
// build/bench/bench_foundation [runs] [folder]   (folder: where the files go; default: temp)
#include "BenchSupport.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/HomeFolder.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Schema.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// The floor: a file with the same pragmas and table, one statement prepared once.
class BareTable {
public:
    // The path doubles as the name of the Qt connection, so two tables in use at once need
    // different paths, or the second would replace the first connection. The table is created
    // before the INSERT is prepared, because SQLite compiles a statement against the existing
    // schema.
    BareTable(const QString& path, const QString& ddl, const QString& insert) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        m_db.setDatabaseName(path);
        m_db.open();
        QSqlQuery(QStringLiteral("PRAGMA journal_mode=WAL"), m_db);
        // Unlike the WAL mode, which stays with the file, this setting belongs to the connection
        // and has to be made on each one.
        QSqlQuery(QStringLiteral("PRAGMA synchronous=FULL"), m_db);
        QSqlQuery(ddl, m_db);
        m_begin = QSqlQuery(m_db);
        m_begin.prepare(QStringLiteral("BEGIN"));
        m_commit = QSqlQuery(m_db);
        m_commit.prepare(QStringLiteral("COMMIT"));
        m_insert = QSqlQuery(m_db);
        m_insert.prepare(insert);
    }
    // One complete transaction per row, so each call pays for its own durable commit. The values
    // must come in the order of the placeholders in the INSERT given to the constructor.
    void run(const QVariantList& values) {
        m_begin.exec();
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, values.at(i));
        m_insert.exec();
        m_commit.exec();
    }

private:
    // Declared first and so destroyed last, after the queries that use it.
    QSqlDatabase m_db;
    QSqlQuery m_begin, m_commit, m_insert;
};

// The space before and the " (" after the name keep longer names from matching: TBL_TEMP does not
// find TBL_TEMP2. A statement with "ON TBL_TEMP (" would match as well, so the list must have the
// table's own statement first. Without a match the result is empty.
QString firstStatement(const QStringList& ddl, const QString& table) {
    for (const QString& s : ddl)
        if (s.contains(QStringLiteral(" ") + table + QStringLiteral(" (")))
            return s;
    return {};
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args.at(1).toInt() : 300;
    // Qt replaces the XXXXXX with a unique suffix. The choice of folder matters because durable
    // commits depend mainly on the drive that holds the files.
    QTemporaryDir dir(args.size() > 2 ? args.at(2) + QStringLiteral("/bench.XXXXXX")
                                      : QDir::tempPath() + QStringLiteral("/bench.XXXXXX"));
    QTextStream out(stdout);
    out << "Folder: " << dir.path() << ", " << runs << " runs each" << Qt::endl;

    const HomeFolder home(dir.path() + QStringLiteral("/home"));
    home.ensureFolders();
    SettingsStore settings(home);
    Clock clock;
    Database db(settings, clock);
    if (!db.openProtocol()) {
        out << db.lastError() << '\n';
        return 1;
    }
    settings.prepareAtStartup();
    if (!db.openMain(false)) {
        out << db.lastError() << '\n';
        return 1;
    }
    ProtocolLog protocol(db, settings, clock);
    bool allMet = true;

    // A protocol entry, as every user action writes one.
    {
        const QString action = QStringLiteral("Leergut Bon 00042 gedruckt");
        BareTable floor(dir.path() + QStringLiteral("/floor-protocol.db"),
                        Schema::protocolTables(Engine::SQLite).at(0),
                        QStringLiteral("INSERT INTO TBL_AUSWERTUNG (Datum, Aktion, Checkprotocol) "
                                       "VALUES (?, ?, ?)"));
        // Time text and check value are worked out once, outside the measurement. The floor thus
        // pays for storing the row only, while protocol.write also bears the cost of producing its
        // contents.
        const QString datum = DateFormats::display(clock.now());
        const QString check = ProtocolLog::checkValue(datum, action, settings.protocolKey());
        QList<double> a, b;
        BenchSupport::timeAlternating(
            runs, [&] { protocol.write(action); },
            [&] {
                floor.run({datum, action, check});
            },
            &a, &b);
        // report is called before allMet is looked at, so its line is printed even after an
        // earlier miss, and one miss keeps the total false.
        allMet = BenchSupport::report(QStringLiteral("protocol entry"), BenchSupport::median(a),
                                      BenchSupport::median(b), 1.3) &&
                 allMet;
    }

    // One deposit line of a receipt in progress, in its own write transaction, key returned.
    {
        const QString date = DateFormats::toDb(clock.now());
        const Sql::Columns line = {{QStringLiteral("tpPLU"), QStringLiteral("LG")},
                                   {QStringLiteral("tpKellnerID"), QStringLiteral("2")},
                                   {QStringLiteral("tpProdName"), QStringLiteral("Kasten 3,10")},
                                   {QStringLiteral("tpProdPrice"), 3.10},
                                   {QStringLiteral("tpProdTax"), 19.0},
                                   {QStringLiteral("tpProdVol"), 1.0},
                                   {QStringLiteral("tpDate"), date},
                                   {QStringLiteral("tpBonID"), qint64(1)},
                                   {QStringLiteral("tpCatID"), 0},
                                   {QStringLiteral("tpLeergut"), QStringLiteral("0")},
                                   {QStringLiteral("tpEAN"), QStringLiteral("5")},
                                   {QStringLiteral("tpProdTaxID"), 1}};
        // Column names, placeholders and values are taken from the same list that Sql::insert
        // receives, so both sides write an identical row and a column added to the list reaches
        // both.
        QStringList names, marks;
        QVariantList values;
        for (const auto& c : line) {
            names << c.first;
            marks << QStringLiteral("?");
            values << c.second;
        }
        BareTable floor(
            dir.path() + QStringLiteral("/floor-temp.db"),
            firstStatement(Schema::businessTables(Engine::SQLite), QStringLiteral("TBL_TEMP")),
            QStringLiteral("INSERT INTO TBL_TEMP (%1) VALUES (%2)")
                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        QList<double> a, b;
        BenchSupport::timeAlternating(
            runs,
            [&] {
                // Opened and committed within the measured call, so every line bears a full
                // durable commit, just as BareTable::run does.
                WriteTransaction tx(db);
                Sql::insert(db.main(), QStringLiteral("TBL_TEMP"), line);
                tx.commit();
            },
            [&] { floor.run(values); }, &a, &b);
        allMet = BenchSupport::report(QStringLiteral("deposit line insert"),
                                      BenchSupport::median(a), BenchSupport::median(b), 1.3) &&
                 allMet;
    }
    // Exit code 2 means that a target was missed, as distinct from 1 for a database that could not
    // be opened.
    return allMet ? 0 : 2;
}
