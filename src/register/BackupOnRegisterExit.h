#pragma once

struct Session;

// The rotating database copy made when the register closes: the database is copied into the
// next of 30 ZIP archives defaultbackup/db_source1.zip ... db_source30.zip, and "CountDBCopy"
// of "GLOBAL" remembers the last slot written.
//
// The copy is a consistent snapshot made by the database engine while the main connection is
// still open (another register or the write-ahead log may be writing the file), packed as
// data/old_db_source.mdb and verified (DatabaseBackup::packVerified). The shared PostgreSQL
// database ("DBConn" = "ODBC") is dumped with pg_dump --format=custom into the same rotation,
// but only by the first register to close once the last copy is a day old (one copy a day
// however many registers close); a failed dump is written to the protocol. Training mode
// makes no copy.
namespace BackupOnRegisterExit {
inline constexpr int kSlots = 30;

struct Result {
    int slot = 0;                  // archive number tried; 0 when no copy was due
    bool written = false;          // archive written and "CountDBCopy" stored
    bool showBackupDialog = false; // "DBsave" of "SERVICE" is "1" (not in training mode)
    bool settingsAllowed = false;  // the operator may open the database settings (operator 1,
                                   // or UserSetting5); taken before signing off
};

// The slot after `last`: last + 1 while below 30, else 1.
int nextSlot(int last);
// Makes the copy (main connection open) and, when no backup dialog is due, stores the database
// check sum and commits the settings.
Result run(Session& session);
// The same for a session that was a training session (no copy, no dialog) or not, whatever
// the session says now.
Result run(Session& session, bool trainingSession);
} // namespace BackupOnRegisterExit
