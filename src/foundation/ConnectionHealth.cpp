/*
 * Passes a lost connection to the watcher registered under its name, through a map that threads
 * share under one mutex.
 */
#include "foundation/ConnectionHealth.h"

#include "foundation/ConnectionFault.h"

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
QMutex g_mutex;
QHash<QString, ConnectionHealth::Watcher> g_watchers;

// Returns a copy, so the callback runs after the mutex is released and may itself call watch() or
// unwatch() without a deadlock. An unknown name gives an empty function, which the callers test
// before they examine the error.
ConnectionHealth::Watcher watcherOf(const QString& name) {
    QMutexLocker lock(&g_mutex);
    return g_watchers.value(name);
}

} // namespace

void ConnectionHealth::failed(const QSqlDatabase& db, const QSqlQuery& q) {
    const Watcher w = watcherOf(db.connectionName());
    if (w && ConnectionFault::isLost(q))
        w();
}

void ConnectionHealth::failed(const QSqlDatabase& db, const QSqlError& error) {
    const Watcher w = watcherOf(db.connectionName());
    if (w && ConnectionFault::isLost(db, error))
        w();
}

void ConnectionHealth::watch(const QString& connectionName, Watcher watcher) {
    QMutexLocker lock(&g_mutex);
    g_watchers.insert(connectionName, std::move(watcher));
}

void ConnectionHealth::unwatch(const QString& connectionName) {
    QMutexLocker lock(&g_mutex);
    g_watchers.remove(connectionName);
}
