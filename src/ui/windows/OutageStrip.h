#pragma once
#include <QLabel>

class ConnectionMonitor;

// The red strip a window shows while its database cannot be reached ("Keine Verbindung zur
// Datenbank – neuer Versuch …"); it goes away by itself when the connection is back. The
// window places it; it shows and hides itself. Without a monitor it never shows.
class OutageStrip : public QLabel {
    Q_OBJECT
public:
    OutageStrip(ConnectionMonitor* monitor, QWidget* parent);
};
