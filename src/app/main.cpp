#include "Clock.h"
#include "Database.h"
#include "HomeFolder.h"
#include "ProtocolLog.h"
#include "SettingsStore.h"
#include "ShippedFiles.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("leergut"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const HomeFolder home = HomeFolder::fromArguments(app.arguments());
    if (!home.ensureFolders()) {
        err << "Der Programmordner " << home.root() << " kann nicht angelegt werden.\n";
        return 1;
    }
    ShippedFiles::install(home);
    SettingsStore settings(home);
    Clock clock;
    Database database(settings, clock);
    if (!database.openProtocol()) {
        err << database.lastError() << '\n';
        return 1;
    }
    ProtocolLog protocol(database, settings, clock);
    settings.prepareAtStartup();
    if (!database.openMain(false)) {
        err << "Keine Verbindung mit der Datenbank. " << database.lastError() << '\n';
        return 1;
    }
    out << "Programmordner: " << home.root() << "\nDatenbank: " << database.main().databaseName()
        << '\n';
    return 0;
}
