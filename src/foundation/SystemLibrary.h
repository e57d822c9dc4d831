#pragma once
#include <QLibrary>
#include <QString>

#include <optional>

// A library of the system that the till opens the first time it is needed rather than at its
// start. A linked library is loaded and bound (-z now) before main() runs, together with every
// library it needs in turn: libcups alone brings GnuTLS, p11-kit and Avahi along, libzip
// OpenSSL, which cost the start a few milliseconds for what only printing and backups use.
class SystemLibrary {
public:
    // name and major version as the linker finds them ("cups", 2: libcups.so.2); package names
    // the Debian package that ships the library, for the message when it is missing.
    SystemLibrary(const QString& name, int major, const QString& package);

    // Sets function to the library's symbol of that name; false (function null) when the
    // library cannot be opened or lacks the symbol.
    template <typename Function> bool resolve(Function*& function, const char* symbol) {
        function = reinterpret_cast<Function*>(m_library.resolve(symbol));
        return function != nullptr;
    }
    // Why the library cannot be used, in German.
    QString missingText() const;

private:
    QLibrary m_library;
    QString m_fileName;
    QString m_package;
};

// The functions of a library as Open() finds them, looked for once, on the first call: null
// when the library or one of them is missing.
template <typename Api, std::optional<Api> (*Open)()> const Api* openedOnce() {
    static const std::optional<Api> api = Open();
    return api ? &*api : nullptr;
}
