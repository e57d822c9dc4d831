#pragma once
#include <QByteArray>

struct Session;

// The code-table test print of the special-characters editor: every byte value from
// "ZCodestart" to "ZCodeend" (section "BON") as "|", the byte, "-" and the value right-aligned
// in 3 characters, seven entries per line, with fixed commands (code table PC850). It goes to
// slot 1's printer; "Drucker wurde nicht erkannt." when that cannot be opened.
namespace CodeTablePrint {
QByteArray build(Session& session);
bool print(Session& session);
} // namespace CodeTablePrint

// The name the special-characters editor calls.
inline bool PrintCodeTable(Session& session) {
    return CodeTablePrint::print(session);
}
