#pragma once
#include <QByteArray>
#include <QString>

class SettingsStore;

// The customer's pole display: a two-line character display on a serial port (or chained
// behind the receipt printer). Its port, command codes and character mapping are read from the
// settings at each output, so a change in the hardware settings shows at once; the line width
// "Linevolume" is read when the register opens (construction or reloadLineVolume()).
//
// Every output is one write: "Initializes1", ESC "=" 2 (select the display), "Initializes2",
// "DisplayClear", form feed, then the text or the two lines of a booked line.
class PoleDisplay {
public:
    explicit PoleDisplay(SettingsStore& settings);

    void reloadLineVolume();
    int lineVolume() const { return m_lineVolume; }

    // Device path of "CustomerDisplayPort" of "DRUCKER"; empty when no pole display is set.
    QString devicePath() const;
    bool isConfigured() const { return !devicePath().isEmpty(); }

    // The bytes of the text form (greetings) and of the line form (a booked line).
    QByteArray textBytes(const QString& text) const;
    QByteArray lineBytes(const QString& name, double amount) const;

    // Send to the configured port; false when nothing was shown (no port, missing, busy).
    bool showText(const QString& text) const;
    bool showLine(const QString& name, double amount) const;
    // The text form on a port chosen by the caller (tests of the hardware settings).
    bool showTextOnPort(const QString& portName, const QString& text) const;

    // Start-up: opens the port of "CustomerDisplayPort" when one is set and applies
    // "CDPortSettings" (every output applies them again); false when that failed.
    static bool preparePort(SettingsStore& settings);

private:
    QByteArray codeBytes(const QString& key) const;
    QByteArray header() const;
    QByteArray mapped(const QString& text) const;
    QString lineSettings() const;
    bool send(const QString& devicePath, const QByteArray& bytes) const;

    SettingsStore& m_settings;
    int m_lineVolume = 0;
};
