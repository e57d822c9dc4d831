#pragma once
#include <QString>

struct Session;

// Switches the till of one home folder to the shared PostgreSQL database, as
// leergut-shared-database --register does after it wrote the ODBC data source: the home
// folder is made ready as the program start makes it (folders, shipped files, protocol
// database, settings with their defaults), the data source is tried with the user and
// password, and only then "DBConn", "DBODBCName", "DBODBCUser" and "DBODBCPass" are saved the
// way the database settings window saves them (password enciphered, protocol entry).
//
// Nothing is written when the data source does not open or the till is running on this home
// folder; settings that already say the same are left untouched.
class SharedDatabaseSwitch {
public:
    enum class Result { Switched, Unchanged, Refused };
    struct Outcome {
        Result result = Result::Refused;
        QString text; // German, for the technician's console
    };

    // session needs its home, settings, database, protocol and clock.
    explicit SharedDatabaseSwitch(Session& session) : m_session(session) {}

    Outcome run(const QString& dataSource, const QString& user, const QString& password);

private:
    Session& m_session;
};
