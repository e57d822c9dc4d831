#pragma once

class QPrinter;
struct Session;

// Chooses the page printer for the cash journal's list printout and sets printer up for it.
// When "FormularPrinter" (section "DRUCKER") names a printer, no dialog is shown: an
// installed printer of that name becomes the current page printer; a name that is not
// installed leaves the current one as it is. Otherwise the print dialog of the session's
// prompt service opens, preset with the current page printer; OK makes the chosen printer and
// its setup (copies, duplex, orientation, paper size, colour) current. False when the dialog
// was cancelled: then nothing is to be printed.
//
// The current page printer lives on the session (Session::pagePrinter) for the rest of the
// program run; it starts as the system's default printer.
bool SelectPagePrinter(Session& session, QPrinter& printer);

// Sets printer up as the current page printer, without asking (the empties delivery note).
void UseCurrentPagePrinter(const Session& session, QPrinter& printer);
