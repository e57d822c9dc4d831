/*
 * Reads a file of tagged SQL statements line by line and runs those whose patch number is above
 * the database's. checkVersionAndUpdate() first tests the version's leading two numbers;
 * runUpdateFile() then splits lines with parseLine() and hands each newer statement to
 * executeStatement(), which pauses after it. Successful statements are logged under their tag.
 */
#include "foundation/UpdateRunner.h"

#include "foundation/Cp1252.h"
#include "foundation/Database.h"
#include "foundation/FileUtil.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Sql.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>

namespace {
void waitWithEvents(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The remaining time can be 0 once the events are handled, so the sleep is held between 1
        // and 20 ms.
        QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, deadline.remainingTime())));
    }
}
} // namespace

UpdateRunner::UpdateRunner(Database& db, ProtocolLog& protocol, const HomeFolder& home, Pause pause)
    : m_db(db), m_protocol(protocol), m_home(home),
      m_pause(pause ? std::move(pause) : Pause(waitWithEvents)) {}

int UpdateRunner::versionComponent(const QString& version, int component, bool* ok) {
    if (ok)
        *ok = false;
    if (component < 1 || component > 3)
        return 0;
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    if (component > parts.size())
        return 0;
    bool good = false;
    const int v = parts.at(component - 1).trimmed().toInt(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

bool UpdateRunner::parseLine(const QString& line, Line* out) {
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (open < 0 || close < open)
        return false;
    const QString tag = line.mid(open + 1, close - open - 1).trimmed();
    bool ok = false;
    // The tag needs a numeric third part: "[4.5]" makes the whole line malformed.
    versionComponent(tag, 3, &ok);
    if (!ok)
        return false;
    // One separator after "]", and the line's last character is its terminator.
    const qsizetype from = close + 2;
    // For "[4.5.8] DROP X;" close is 6, from is 8 and length is 15 - 1 - 8 = 6, which leaves "DROP
    // X".
    const qsizetype length = line.size() - 1 - from;
    if (length <= 0)
        return false;
    const QString statement = line.mid(from, length);
    if (statement.trimmed().isEmpty())
        return false;
    out->tag = tag;
    out->statement = statement;
    return true;
}

bool UpdateRunner::executeStatement(const QString& statement) {
    bool ok = false;
    QSqlQuery q = Sql::exec(m_db.main(), statement, {}, &ok);
    // Must be read before the query is released. Qt gives -1 when the number cannot be told; that
    // takes the short pause, as a failure does.
    const int affected = ok ? q.numRowsAffected() : 0;
    // Lets go of the statement before events are handled and the pause begins, so it is not held
    // open on the main connection meanwhile.
    q = QSqlQuery();
    QCoreApplication::processEvents();
    m_pause(affected > 100 ? 1000 : 333);
    return ok;
}

bool UpdateRunner::runUpdateFile(const QString& relativePath) {
    QByteArray bytes;
    const QString path = m_home.resolve(relativePath);
    if (!FileUtil::fileExists(path) || !FileUtil::readWholeFile(path, &bytes))
        return false;
    // Read once: the statements may change the version row, the run goes by the old one.
    const int databasePatch = versionComponent(m_db.schemaVersion(), 3);
    bool result = false;
    for (QByteArray raw : bytes.split('\n')) {
        // Without this the CR would be the last character, and parseLine() would cut it off
        // instead of the semicolon.
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString text = Cp1252::decode(raw);
        if (text.trimmed().isEmpty())
            continue;
        Line line;
        if (!parseLine(text, &line))
            continue;
        // With a database at 4.5.7 the tag 4.5.7 is passed over and 4.5.8 runs. A database version
        // without a readable third number counts as 0, so tags from patch 1 up run.
        if (databasePatch >= versionComponent(line.tag, 3)) {
            result = false;
            continue;
        }
        result = executeStatement(line.statement);
        if (result)
            m_protocol.write(QStringLiteral("Update Version : ") + line.tag);
    }
    return result;
}

bool UpdateRunner::checkVersionAndUpdate(PromptService& prompts) {
    const QString version = m_db.schemaVersion();
    bool majorOk = false;
    bool minorOk = false;
    const int major = versionComponent(version, 1, &majorOk);
    const int minor = versionComponent(version, 2, &minorOk);
    // runUpdateFile() compares patch numbers only, so without this test a 4.4.2 database would be
    // given the statements tagged 4.5.3 and up.
    if (!majorOk || !minorOk || major != 4 || minor != 5) {
        prompts.inform(QStringLiteral("Datenbank-Update"),
                       QStringLiteral("Datenbank-Update von Version ") + version +
                           QStringLiteral(" auf Version Tarvel TSE 4.5 ist unmöglich."),
                       PromptService::Icon::Error);
        return false;
    }
    return runUpdateFile(QStringLiteral("update.ini"));
}
