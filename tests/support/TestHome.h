#pragma once
#include "ScriptedPrompt.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/HomeFolder.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QTemporaryDir>
#include <memory>

// A till in a temporary home folder: settings with defaults, a fresh business database of the
// chosen engine, the protocol database, a fixed clock and a scripted prompt service.
//
// Engines: "sqlite" (a file under data/) and "odbc" (the DSN in $LEERGUT_TEST_ODBC_DSN, each
// TestHome in a schema of its own so tests never see each other's rows).
class TestHome {
public:
    // dataSource: the ODBC data source of an "odbc" fixture; "" for $LEERGUT_TEST_ODBC_DSN
    // with a schema of the fixture's own, else the source's default schema.
    explicit TestHome(const QString& engine = QStringLiteral("sqlite"),
                      const QDateTime& now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)),
                      const QString& dataSource = QString());
    ~TestHome();

    // Engines available in this run: always "sqlite", plus "odbc" when the DSN is set.
    static QStringList engines();
    // For QtTest _data() functions: adds a column "engine" and one row per engine.
    static void addEngineRows();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString path(const QString& relative) const { return home.resolve(relative); }
    // The PostgreSQL schema of an "odbc" fixture ("" for "sqlite"); other processes that set
    // it with Database::setOdbcSchema work on the same tables.
    QString odbcSchema() const { return m_schema; }

    HomeFolder home;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Database> db;
    std::unique_ptr<ProtocolLog> protocol;
    ScriptedPrompt prompts;
    Session session;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
    QString m_schema;
};
