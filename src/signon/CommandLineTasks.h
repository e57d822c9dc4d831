#pragma once
#include <optional>

// What the program does when it is started for a task on the command line instead of as the
// till (no window, no display needed):
//
//   leergut --version
//   leergut --help
//   leergut [--home DIR] --set-shared-database DSN [--database-user ROLE]
//       switches the till of the home folder to the ODBC data source DSN; the password is the
//       first line of standard input, so it is never seen in the process list
//       (SharedDatabaseSwitch). Prints what it did; exit code 0 when the till uses DSN now.
//   leergut --scram-verify
//       reads a SCRAM-SHA-256 verifier and a password (one line each) from standard input;
//       exit code 0 when they belong together, 1 when not (ScramVerifier).
//
// leergut-shared-database uses the last two, so the settings are written by the till's own
// code.
namespace CommandLineTasks {
// The exit code of the task named on the command line; nullopt when none is named (the till
// starts).
std::optional<int> run(int argc, char* argv[]);
} // namespace CommandLineTasks
