#pragma once
#include "foundation/HomeFolder.h"

#include <QString>
#include <functional>

class Database;
class ProtocolLog;
class PromptService;

// The schema update of the back office: runs the statements of "update.ini" (in the home
// folder) that are newer than the database.
//
// Each non-empty line of the file is "[major.minor.patch] statement;": the tag stands between
// the first "[" and the first "]", the statement starts two characters after the "]" and ends
// before the line's last character (its terminator). A line runs when the patch component of
// its tag is greater than that of the database's version; major and minor are not compared.
// Malformed lines are skipped.
class UpdateRunner {
public:
    // Called after each statement with 333 (up to 100 rows affected) or 1000 milliseconds.
    using Pause = std::function<void(int milliseconds)>;

    // Without a pause function the runner waits while it keeps the window messages running.
    UpdateRunner(Database& db, ProtocolLog& protocol, const HomeFolder& home, Pause pause = {});

    // Component 1, 2 or 3 of a dotted version text; 0 for any other component number. *ok is
    // false when the text has no such number.
    static int versionComponent(const QString& version, int component, bool* ok = nullptr);

    // The back office's check: when the database version is not 4.5.x, says so and gives
    // false; otherwise runs "update.ini" and gives its result.
    bool checkVersionAndUpdate(PromptService& prompts);
    // Runs the update file (path relative to the home folder). True when the last line whose
    // tag was compared ran successfully; false when the file is missing or nothing ran.
    bool runUpdateFile(const QString& relativePath);
    // Runs one statement on the main connection, then pauses. False when it failed.
    bool executeStatement(const QString& statement);

    struct Line {
        QString tag;
        QString statement;
    };
    // Splits one line of the update file; false for an empty or malformed line.
    static bool parseLine(const QString& line, Line* out);

private:
    Database& m_db;
    ProtocolLog& m_protocol;
    HomeFolder m_home;
    Pause m_pause;
};
