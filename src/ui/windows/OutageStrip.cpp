/*
 * Shows a fixed warning text while the monitor reports no connection, taking the state once at
 * construction and afterwards from its signal.
 */
#include "ui/windows/OutageStrip.h"

#include "foundation/ConnectionMonitor.h"

OutageStrip::OutageStrip(ConnectionMonitor* monitor, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lblKeineVerbindung"));
    setText(ConnectionMonitor::stripText());
    setAccessibleName(text());
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("background: #c62828; color: white; font-weight: bold;"
                                 " padding: 4px;"));
    setVisible(monitor && !monitor->isAvailable());
    if (!monitor)
        return;
    connect(monitor, &ConnectionMonitor::availabilityChanged, this, [this](bool available) {
        setVisible(!available);
        // Raised on each outage, so siblings stacked above it in the meantime do not cover it.
        if (!available)
            raise();
    });
}
