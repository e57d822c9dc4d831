/*
 * Builds the byte sequence for a pole display and passes it to PolePort. Each output resolves the
 * port first and stops there when none is set; otherwise it assembles header, content and control
 * codes into one array and sends that with the line settings. Command codes pass through two
 * stages, from stored form to code string to bytes, while the shown text goes through character
 * substitution instead. Apart from the line width, the object caches nothing.
 */
#include "customerdisplay/PoleDisplay.h"

#include "customerdisplay/PolePort.h"
#include "customerdisplay/StoredCodeString.h"
#include "foundation/Cp1252.h"
#include "foundation/Money.h"
#include "foundation/SettingsStore.h"
#include "printing/CharSubstitutions.h"
#include "printing/CodesToBytes.h"
#include "printing/LineWidth.h"

namespace {
const QString kSection = QStringLiteral("KundenLCD");
const QString kPrinters = QStringLiteral("DRUCKER");
const char kEsc = 0x1B;
const char kFormFeed = 0x0C;
constexpr int kNameWidth = 20;
const QByteArray kLineEnd("\r\n");
const QString kDefaultLineSettings = QStringLiteral("9600,N,8,1");
} // namespace

PoleDisplay::PoleDisplay(SettingsStore& settings) : m_settings(settings) {
    // Without this call the width would stay 0 and amounts would not be moved to the right.
    reloadLineVolume();
}

void PoleDisplay::reloadLineVolume() {
    m_lineVolume = LineWidth::fromSetting(
        m_settings.readConfigValue(kSection, QStringLiteral("Linevolume")), 0);
}

QString PoleDisplay::devicePath() const {
    return PolePort::devicePath(
        m_settings.readConfigValue(kPrinters, QStringLiteral("CustomerDisplayPort")));
}

QString PoleDisplay::lineSettings() const {
    const QString s = m_settings.readConfigValue(kSection, QStringLiteral("CDPortSettings"));
    return s.trimmed().isEmpty() ? kDefaultLineSettings : s;
}

// A stored code string that cannot be read sends nothing of its own; the rest still goes out.
QByteArray PoleDisplay::codeBytes(const QString& key) const {
    const QString stored = m_settings.readConfigValue(kSection, key);
    if (stored.trimmed().isEmpty())
        return {};
    bool ok = false;
    const QString codes = StoredCodeString::decode(stored, &ok);
    if (!ok)
        return {};
    return CodesToBytes(codes).value_or(QByteArray());
}

QByteArray PoleDisplay::header() const {
    QByteArray out = codeBytes(QStringLiteral("Initializes1"));
    out += kEsc;
    out += '=';
    // This is the byte of value 2, not the digit "2": the sequence is 1B 3D 02 in hex.
    out += char(2);
    out += codeBytes(QStringLiteral("Initializes2"));
    out += codeBytes(QStringLiteral("DisplayClear"));
    out += kFormFeed;
    return out;
}

QByteArray PoleDisplay::mapped(const QString& text) const {
    // Control characters of the text are removed; lists that cannot be read substitute
    // nothing.
    return MapSpecialChars(text, CharSubstitutions::fromSettings(m_settings, kSection));
}

QByteArray PoleDisplay::textBytes(const QString& text) const {
    QByteArray out = header();
    out += mapped(text);
    out += codeBytes(QStringLiteral("Linefeed"));
    out += codeBytes(QStringLiteral("CarriageReturn"));
    return out;
}

QByteArray PoleDisplay::lineBytes(const QString& name, double amount) const {
    const QByteArray carriageReturn = codeBytes(QStringLiteral("CarriageReturn"));
    QByteArray out = header();
    // The cut comes before the mapping, so the limit of 20 counts characters of the name and not
    // bytes sent.
    out += mapped(name.left(kNameWidth));
    // The line form separates its two lines with a fixed CR LF and does not use the "Linefeed"
    // code, which only textBytes sends.
    out += kLineEnd;
    out += carriageReturn;
    const QString amountText =
        QLatin1Char(' ') + Money::format(amount) + QLatin1Char(' ') +
        m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("smCurrency"));
    // With an amount formatted as "3,50" and the currency "EUR" the text is " 3,50 EUR", 9
    // characters; a line width of 20 puts 11 blanks before it. A longer text is not cut, and a
    // width of 0 adds nothing.
    out += Cp1252::encode(PrintableText(amountText.rightJustified(m_lineVolume, QLatin1Char(' '))));
    out += carriageReturn;
    return out;
}

bool PoleDisplay::send(const QString& devicePath, const QByteArray& bytes) const {
    if (devicePath.isEmpty())
        return false;
    return PolePort::send(devicePath, lineSettings(), bytes);
}

bool PoleDisplay::showText(const QString& text) const {
    const QString path = devicePath();
    // The path is tested first so that without a port no codes are read and no bytes are built.
    return !path.isEmpty() && send(path, textBytes(text));
}

bool PoleDisplay::showLine(const QString& name, double amount) const {
    const QString path = devicePath();
    return !path.isEmpty() && send(path, lineBytes(name, amount));
}

// Only the port comes from the caller. Codes, substitutions and line settings are still the stored
// ones, so unsaved changes to those do not show in the test.
bool PoleDisplay::showTextOnPort(const QString& portName, const QString& text) const {
    const QString path = PolePort::devicePath(portName);
    return !path.isEmpty() && send(path, textBytes(text));
}

bool PoleDisplay::preparePort(SettingsStore& settings) {
    // A temporary object is enough, because path and line settings are read from the settings and
    // nothing needs to be kept.
    const PoleDisplay display(settings);
    const QString path = display.devicePath();
    return !path.isEmpty() && PolePort::prepare(path, display.lineSettings());
}
