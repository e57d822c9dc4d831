#pragma once
#include <QCursor>

struct Session;

// The pointer over the office's picture buttons (print, search, export): the hand of
// "\images\Hand.ico" in the home folder, or the system's pointing hand when it is missing.
QCursor HandCursor(const Session& session);
