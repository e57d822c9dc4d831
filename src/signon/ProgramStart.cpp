/*
 * Takes the till from process start to the point where the login can follow. The order carries the
 * logic: the folders have to exist before the lock file is made in them, and the protocol database
 * has to be open before a restore can be recorded in it. The steps leave their results in the
 * Session and in the public fields, and run() turns the first step that ends the start into its
 * Outcome. Single steps also serve callers that need only a part of the preparation, as
 * SharedDatabaseSwitch does.
 */
#include "signon/ProgramStart.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/FileSystemProbe.h"
#include "foundation/FileUtil.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShippedFiles.h"
#include "receipts/TseComponent.h"
#include "signon/RegionalFormatCheck.h"

#include <QDir>
#include <QLockFile>

#include <cstdio>

// m_started is the age limit handed to removeStrayTemporaries(), so this object should be made at
// the very beginning of the start, before the till writes files of its own.
ProgramStart::ProgramStart(Session& session)
    : m_session(session), m_update(*session.prompts), m_started(QDateTime::currentDateTime()) {}

// Defined here because the header only declares QLockFile, and the unique_ptr needs the complete
// type to delete it.
ProgramStart::~ProgramStart() = default;

QString ProgramStart::lockFilePath(const QString& homeRoot) {
    return QDir(homeRoot).filePath(QStringLiteral("leergut.lock"));
}

void ProgramStart::createTseComponent() {
    m_session.tse = TseComponent::create();
}

bool ProgramStart::acquireSingleInstance() {
    auto lock = std::make_unique<QLockFile>(lockFilePath(m_session.home.root()));
    // A lock left by a crashed till is taken over (QLockFile checks the process it names).
    if (lock->tryLock(0)) {
        // A QLockFile unlocks when it is destroyed. Moving it into the member keeps the lock
        // beyond this method.
        m_lock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true; // the folder cannot hold a lock file; nothing tells of a second till
    m_session.prompts->inform(QString(), alreadyRunningText(), PromptService::Icon::Information);
    return false;
}

void ProgramStart::removeStrayFiles() {
    // Only with this till's lock held: no other till writes in this home folder now.
    for (const char* folder : {"", "data", "defaultbackup", "backupdata", "language"})
        FileUtil::removeStrayTemporaries(m_session.home.resolve(QLatin1String(folder)), m_started);
}

bool ProgramStart::checkForUpdate() {
    const QString setting =
        m_session.settings->readConfigValue(QStringLiteral("SERVICE"), QStringLiteral("UpdateURL"));
    // Only Opened ends the start. With every other outcome the till goes on.
    updateChosen = m_update.run(setting) == UpdateCheck::Outcome::Opened;
    return updateChosen;
}

bool ProgramStart::prepareHome() {
    const HomeFolder& home = m_session.home;
    if (!home.ensureFolders()) {
        // The reason goes on a second line, and only when the probe has one; otherwise the message
        // is the first sentence alone.
        const QString why =
            FileSystemProbe::describe(FileSystemProbe::writeProblem(home.root()), home.root());
        fail(
            QStringLiteral("Der Programmordner '%1' kann nicht angelegt werden.").arg(home.root()) +
            (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
        return false;
    }
    // Shipped files already there are kept; a missing one is only a missing text.
    ShippedFiles::install(home);
    return true;
}

bool ProgramStart::openProtocol() {
    Database& db = *m_session.database;
    if (!db.openProtocol()) {
        fail(db.lastError());
        return false;
    }
    // The entry goes into the database that was just opened, so it cannot be written any earlier.
    if (db.protocolRestored() && m_session.protocol)
        m_session.protocol->write(protocolRestoredText());
    return true;
}

// Works without a prompt service too: the text then still reaches stderr and failureText, from
// where a command line caller can take it.
void ProgramStart::fail(const QString& text) {
    failureText = text;
    // The console (and a service log) gets it at once; the message box waits for a touch.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (m_session.prompts)
        m_session.prompts->inform(failureTitle(), text, PromptService::Icon::Error);
}

bool ProgramStart::checkRegionalFormat(const QLocale& locale) {
    return RegionalFormatCheck::warnIfNeeded(*m_session.prompts, m_session.clock->now(), locale);
}

// poleDisplayPortHook has to be set before this step, since the port is not offered to it again
// later. For the port printer just the value "1" counts, with or without blanks around it; a value
// such as "01" leaves portPrinter false.
void ProgramStart::preparePoleDisplay() {
    SettingsStore& s = *m_session.settings;
    const QString port =
        s.readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("CustomerDisplayPort"));
    if (!port.trimmed().isEmpty() && poleDisplayPortHook)
        poleDisplayPortHook(port.trimmed());
    pagePrinter =
        !s.readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("FormularPrinter")).isEmpty();
    portPrinter =
        s.readConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinterPort")).trimmed() ==
        QLatin1String("1");
}

void ProgramStart::prepareSettings() {
    // The settings file with all its keys, and the commit copy when there is none yet.
    m_session.settings->prepareAtStartup();
}

void ProgramStart::readRegisterAndFonts() {
    SettingsStore& s = *m_session.settings;
    const QString id = s.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("KassenID"));
    // A blank id becomes "1" and " 7 " becomes "7". Sign-on compares this text with the
    // "LoginKasse" column, so blanks around it would keep an operator's row from matching.
    m_session.registerId = id.trimmed().isEmpty() ? QStringLiteral("1") : id.trimmed();
    buttonFontSize = s.readConfigInt(QStringLiteral("PROGRAMM"), QStringLiteral("KassenBtnFont"));
    textFontSize = s.readConfigInt(QStringLiteral("PROGRAMM"), QStringLiteral("KassenTextFont"));
    m_session.trainingMode = false;
}

void ProgramStart::setSecondScreen(int monitorCount) {
    m_session.secondScreen =
        monitorCount >= 2 && m_session.settings->readConfigInt(QStringLiteral("SECONDDISPLAY"),
                                                               QStringLiteral("DisplayAktiv")) != 0;
}

// The caller has to keep this object for as long as the till runs, because the lock goes with it.
// Quit stands for two cases, a second till and a chosen update; updateChosen tells them apart.
ProgramStart::Outcome ProgramStart::run(const Hooks& hooks) {
    if (!prepareHome())
        return Outcome::HomeFailed;
    createTseComponent();
    if (!acquireSingleInstance())
        return Outcome::Quit;
    removeStrayFiles();
    if (hooks.showSplash)
        hooks.showSplash();
    if (checkForUpdate())
        return Outcome::Quit;
    if (!openProtocol())
        return Outcome::ProtocolFailed;
    // The result is dropped on purpose: a differing format is reported but does not end the start.
    checkRegionalFormat(hooks.locale);
    preparePoleDisplay();
    prepareSettings();
    readRegisterAndFonts();
    setSecondScreen(hooks.monitorCount);
    return Outcome::Continue;
}
