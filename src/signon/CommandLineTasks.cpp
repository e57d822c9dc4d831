/*
 * Runs the tasks that need only a console and returns their exit code. run() first looks through
 * the raw arguments; if no task is named it returns nullopt before creating any application
 * object, so the caller can create its own. Otherwise it parses the arguments and checks help,
 * version and scram-verify in that order, with the database switch last.
 */
#include "signon/CommandLineTasks.h"

#include "foundation/HomeFolder.h"
#include "foundation/ProgramVersion.h"
#include "foundation/ScramVerifier.h"
#include "foundation/TillServices.h"
#include "signon/SharedDatabaseSwitch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {
bool names(int argc, char* argv[], std::initializer_list<const char*> options) {
    for (int i = 1; i < argc; ++i)
        for (const char* o : options)
            if (std::strcmp(argv[i], o) == 0)
                return true;
    return false;
}

// One line of standard input without its line end.
QString inputLine(QTextStream& in) {
    QString line = in.readLine();
    // readLine() already removes a normal line end; this drops further carriage returns. Spaces
    // stay, as they can belong to a password.
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QString usage() {
    return QStringLiteral(
        "Aufruf: leergut [--home ORDNER] [Qt-Optionen]\n"
        "        leergut [--home ORDNER] --set-shared-database DSN [--database-user ROLLE]\n"
        "        leergut --scram-verify | --version | --help\n\n"
        "Ohne Aufgabe startet die Kasse. Der Ordner der Kasse ist --home ORDNER, sonst "
        "$LEERGUT_HOME,\nsonst $XDG_DATA_HOME/leergut (~/.local/share/leergut).\n"
        "--set-shared-database liest das Passwort der Datenbank aus der ersten Zeile der "
        "Standardeingabe.\n");
}

int switchDatabase(const QCommandLineParser& parser, const QStringList& arguments) {
    QTextStream in(stdin);
    // Taken from standard input, the password does not show up in the process list as an argument
    // would.
    const QString password = inputLine(in);
    // Nobody to ask on a console: every question is cancelled. Failures of the home folder
    // reach the console from the start sequence itself.
    FixedAnswerPrompts prompts(0);
    // The switch works on till's session, so till must live until run() returns.
    TillServices till(HomeFolder::fromArguments(arguments), prompts);
    const SharedDatabaseSwitch::Outcome outcome =
        SharedDatabaseSwitch(till.session)
            .run(parser.value(QStringLiteral("set-shared-database")),
                 parser.value(QStringLiteral("database-user")), password);
    // Anything but Refused counts as success, so a new failing result has to be added here too.
    const bool ok = outcome.result != SharedDatabaseSwitch::Result::Refused;
    QTextStream(ok ? stdout : stderr) << outcome.text << Qt::endl;
    return ok ? 0 : 1;
}
} // namespace

std::optional<int> CommandLineTasks::run(int argc, char* argv[]) {
    // A new task needs its name here as well as a branch below. Without the name it never gets
    // past this line; without the branch it ends up in switchDatabase().
    if (!names(argc, argv, {"--version", "--help", "--set-shared-database", "--scram-verify"}))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("leergut"));
    QCommandLineParser parser;
    // An option with a value name expects a value; the others are plain switches. Help and version
    // are declared by hand, so they print the texts from this file.
    parser.addOptions({{QStringLiteral("home"), QString(), QStringLiteral("ORDNER")},
                       {QStringLiteral("set-shared-database"), QString(), QStringLiteral("DSN")},
                       {QStringLiteral("database-user"), QString(), QStringLiteral("ROLLE")},
                       {QStringLiteral("scram-verify"), QString()},
                       {QStringLiteral("version"), QString()},
                       {QStringLiteral("help"), QString()}});
    // parse() reports errors instead of ending the program. Exit code 2 marks a wrong call, apart
    // from 1 for a task that failed or did not match.
    if (!parser.parse(app.arguments())) {
        QTextStream(stderr) << parser.errorText() << Qt::endl << usage();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << usage();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << "leergut " << ProgramVersion::kText << Qt::endl;
        return 0;
    }
    if (parser.isSet(QStringLiteral("scram-verify"))) {
        QTextStream in(stdin);
        // The first line is read into a variable because C++ does not fix the order in which
        // arguments are evaluated; two reads inside the call could swap the lines. The answer is
        // the exit code alone: 0 for a match, 1 otherwise.
        const QString verifier = inputLine(in);
        return ScramVerifier::matches(verifier, inputLine(in)) ? 0 : 1;
    }
    return switchDatabase(parser, app.arguments());
}
