/*
 * Builds a complete till for one test in a temporary folder. The constructor works in order of
 * dependence: home folder, settings and clock, then the databases that use them, and last the
 * session that points at them all. The first step that fails ends it with an error text, so ok()
 * has to be checked before anything else is used.
 */
#include "TestHome.h"

#include "foundation/ShippedFiles.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTest>

namespace {
QAtomicInt g_schemaCounter;
QString odbcDsn() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("LEERGUT_TEST_ODBC_DSN"));
}
} // namespace

QStringList TestHome::engines() {
    QStringList e{QStringLiteral("sqlite")};
    if (!odbcDsn().isEmpty())
        e << QStringLiteral("odbc");
    return e;
}

void TestHome::addEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString& e : engines())
        QTest::newRow(qPrintable(e)) << e;
}

TestHome::TestHome(const QString& engine, const QDateTime& now, const QString& dataSource) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    home = HomeFolder(m_dir.path());
    home.ensureFolders();
    ShippedFiles::install(home);
    settings = std::make_unique<SettingsStore>(home);
    clock = std::make_unique<FixedClock>(now);
    db = std::make_unique<Database>(*settings, *clock);
    protocol = std::make_unique<ProtocolLog>(*db, *settings, *clock);
    if (!db->openProtocol()) {
        m_error = db->lastError();
        return;
    }
    settings->prepareAtStartup();
    if (engine == QLatin1String("odbc")) {
        // A schema per fixture (process id + counter) on the shared server: test cases never
        // share rows. A data source of the test's own keeps the default schema, so processes
        // started by the test find the same tables.
        if (dataSource.isEmpty()) {
            // The first such fixture of process 4711 gets t4711_0, the next t4711_1.
            m_schema = QStringLiteral("t%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(g_schemaCounter.fetchAndAddRelaxed(1));
            db->setOdbcSchema(m_schema);
        }
        // Has to come before openMain(), which learns the engine and the data source through the
        // settings alone.
        settings->writeConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBConn"),
                                   QStringLiteral("ODBC"));
        settings->writeConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBODBCName"),
                                   dataSource.isEmpty() ? odbcDsn() : dataSource);
    }
    if (!db->openMain(false)) {
        m_error = db->lastError();
        return;
    }
    // The session gets plain pointers into this fixture and must not outlive it.
    session.home = home;
    session.settings = settings.get();
    session.database = db.get();
    session.protocol = protocol.get();
    session.clock = clock.get();
    session.prompts = &prompts;
    session.registerId = QStringLiteral("1");
    m_ok = true;
}

// Runs while the members still exist, so the connection can carry the drop. db is null when the
// constructor gave up at the temporary folder; m_schema is empty for sqlite and for a data source
// of the test's own, whose tables stay.
TestHome::~TestHome() {
    if (!m_schema.isEmpty() && db && db->isMainOpen())
        Sql::exec(db->main(),
                  QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
}
