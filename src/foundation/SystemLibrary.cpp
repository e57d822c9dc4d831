#include "foundation/SystemLibrary.h"

SystemLibrary::SystemLibrary(const QString& name, int major, const QString& package)
    : m_library(name, major), m_fileName(QStringLiteral("lib%1.so.%2").arg(name).arg(major)),
      m_package(package) {
    // Bound at once, as the linked libraries are: a missing symbol shows when it is opened.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

QString SystemLibrary::missingText() const {
    return QStringLiteral("Die Bibliothek '%1' (Paket %2) kann nicht geladen werden: %3")
        .arg(m_fileName, m_package, m_library.errorString());
}
