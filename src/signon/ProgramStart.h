#pragma once
#include "signon/UpdateCheck.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
struct Session;

// The start sequence of the till, before the login window. Each step is a method so that it
// can be run and checked on its own; run() does them all in their order.
//
//  0. the home folder with its subfolders and shipped files
//  1. the signing-device component objects
//  2. only one running till per home folder ("Das Programm ist bereits gestartet.")
//  3. the splash window (the caller's hook)
//  4. the update check ("UpdateURL" of "SERVICE"; empty = none)
//  5. the protocol database (restored from its spare copy, which the protocol then records;
//     failure ends the start)
//  7. the regional format
//  8. the pole-display port preparation (hook) and the printer flags
//  9./10. the settings file with its defaults and its backup copies
// 11. register id and font sizes, training mode off
// 12. the second-screen flag
class ProgramStart {
public:
    enum class Outcome {
        Continue,
        Quit,          // second instance, or the user chose to install an update
        HomeFailed,    // the home folder cannot be made: the program ends
        ProtocolFailed // the protocol database does not open: the program ends
    };

    struct Hooks {
        std::function<void()> showSplash;
        int monitorCount = 1;
        QLocale locale = QLocale::system();
    };

    explicit ProgramStart(Session& session);
    ~ProgramStart();

    // A failure that ends the start is written to stderr, shown as an error message (a touch
    // till has no console to read) and kept in failureText.
    Outcome run(const Hooks& hooks);

    bool prepareHome();
    void createTseComponent();
    // False (after telling the user) when another till runs on this home folder. The lock is
    // held until this object goes.
    bool acquireSingleInstance();
    // Removes what a till ended while writing a file left in the home folder: its temporary
    // files older than this start (FileUtil::removeStrayTemporaries). Needs the lock.
    void removeStrayFiles();
    static QString lockFilePath(const QString& homeRoot);
    static QString alreadyRunningText() {
        return QStringLiteral("Das Programm ist bereits gestartet.");
    }
    // True when the user chose to install a newer version (the program then ends).
    bool checkForUpdate();
    UpdateCheck& updateCheck() { return m_update; }
    bool openProtocol();
    bool checkRegionalFormat(const QLocale& locale);
    void preparePoleDisplay();
    void prepareSettings();
    void readRegisterAndFonts();
    void setSecondScreen(int monitorCount);

    // Filled in by the customer display: prepares the pole-display port named in
    // "CustomerDisplayPort" of "DRUCKER" (called only when that port is not blank).
    std::function<void(const QString& port)> poleDisplayPortHook;

    // Results of the steps.
    bool pagePrinter = false;  // "FormularPrinter" of "DRUCKER" set
    bool portPrinter = false;  // "BonPrinterPort" of "DRUCKER" = "1"
    int buttonFontSize = 0;    // "KassenBtnFont" of "PROGRAMM"
    int textFontSize = 0;      // "KassenTextFont" of "PROGRAMM"
    bool updateChosen = false; // the user chose to install a newer version
    QString failureText;       // why the start ended (HomeFailed, ProtocolFailed)
    static QString failureTitle() { return QStringLiteral("Leergut kann nicht starten"); }
    static QString protocolRestoredText() {
        return QStringLiteral("Protokoll-Datenbank aus der Ersatzkopie wiederhergestellt");
    }

private:
    void fail(const QString& text);

    Session& m_session;
    std::unique_ptr<QLockFile> m_lock;
    UpdateCheck m_update;
    QDateTime m_started; // when this start began
};
