#include "foundation/ProtocolStore.h"

#include "foundation/FileSystemProbe.h"
#include "foundation/FileUtil.h"
#include "foundation/Sql.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqliteFileCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

ProtocolStore::ProtocolStore(const HomeFolder& home, const FileSystemProbe& probe)
    : m_home(home), m_probe(&probe) {}

ProtocolStore::~ProtocolStore() {
    close();
}

void ProtocolStore::close() {
    Sql::removeConnection(m_name);
}

QSqlDatabase ProtocolStore::connection() const {
    return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
}

QString ProtocolStore::filePath() const {
    return m_home.resolve(QStringLiteral("data/protokol.posdb"));
}

QString ProtocolStore::sparePath() const {
    return m_home.resolve(QStringLiteral("defaultbackup/protokol.posdb"));
}

bool ProtocolStore::restoreFromSpare(const QString& file, const QString& spare) {
    if (FileUtil::copyWholeFile(spare, file)) {
        m_restored = true;
        return true;
    }
    const QString folder = QFileInfo(file).absolutePath();
    m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt und kann nicht "
                                 "aus der Ersatzkopie '%2' wiederhergestellt werden.")
                      .arg(file, spare);
    const QString why = FileSystemProbe::describe(FileSystemProbe::writeProblem(folder), folder);
    if (!why.isEmpty())
        m_lastError += QLatin1Char('\n') + why;
    return false;
}

bool ProtocolStore::open() {
    close();
    m_restored = false;
    m_firstStart = false;
    const QString file = filePath();
    const QString spare = sparePath();
    // The very first start: nothing of the till is there yet, neither its settings (nor their
    // copies) nor the spare protocol database.
    const bool noSettings =
        !FileUtil::fileExists(m_home.resolve(QStringLiteral("data/config.ini"))) &&
        !FileUtil::fileExists(m_home.resolve(QStringLiteral("defaultbackup/config.temp"))) &&
        !FileUtil::fileExists(m_home.resolve(QStringLiteral("backupdata/backupconfig.temp")));
    const bool firstStart = noSettings && !FileUtil::fileExists(spare);
    if (!FileUtil::fileExists(file)) {
        if (FileUtil::fileExists(spare)) {
            if (!restoreFromSpare(file, spare))
                return false;
        } else if (!firstStart) {
            m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt, und es gibt keine "
                                         "Ersatzkopie in '%2'.")
                              .arg(file, spare);
            return false;
        }
    }
    const QString name = Sql::newConnectionName("protocol");
    SqliteFileCheck check(*m_probe);
    if (!check.open(name, file, SqliteFileCheck::Kind::Protocol, true)) {
        m_lastError =
            QStringLiteral("Die Protokoll-Datenbank kann nicht geöffnet werden.\n") + check.error();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_name = name;
    const QSqlDatabase db = connection();
    // A true first start also has no protocol entry: settings lost on a till that has worked
    // before do not make its business database replaceable by an empty one.
    m_firstStart =
        noSettings &&
        Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_AUSWERTUNG"), {}, 1).toInt() == 0;
    // The spare copy of a new protocol database: an empty database with its table.
    if (!FileUtil::fileExists(spare))
        SqlDialect(Engine::SQLite).snapshot(db, spare);
    return true;
}

bool ProtocolStore::refreshSpare() {
    const QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    const QString spare = sparePath();
    const QString temp = spare + QStringLiteral(".neu");
    QFile::remove(temp);
    // A consistent snapshot by the engine (the write-ahead log included), renamed over the old
    // spare only when complete: a failure leaves the previous spare whole.
    bool ok = SqlDialect(Engine::SQLite).snapshot(db, temp);
    if (ok)
        ok = ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(spare).constData()) ==
             0;
    if (!ok)
        QFile::remove(temp);
    return ok;
}
