#pragma once
#include "foundation/PromptService.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// Looks for a newer program version at start. The setting "UpdateURL" of "SERVICE" is the
// download folder (or the version file itself, ending in ".ver"); empty means no check. The
// version file major.minor.ver holds the newest version ("4.5.13"); when its revision is
// newer, the user is asked and OK opens the setup address in the browser. The check never
// runs or opens anything but an http(s) address, reads at most 50000 bytes, gives up after a
// short time, and every failure ends it silently.
class UpdateCheck {
public:
    struct Version {
        int major = 0;
        int minor = 0;
        int revision = 0;
        static Version own(); // this program's version
    };
    enum class Outcome { NoCheck, NoUpdate, Declined, Opened };

    static constexpr qint64 kMaxBytes = 50000;
    static constexpr int kDefaultTimeoutMs = 3000;

    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit UpdateCheck(PromptService& prompts, UrlOpener opener = {});
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    // The whole check for the setting's value.
    Outcome run(const QString& setting, const Version& own = Version::own());

    // Address of the version file; invalid when the setting is empty or not http(s).
    static QUrl versionFileUrl(const QString& setting, const Version& own);
    // Address of the setup program beside the version file.
    static QUrl setupUrl(const QUrl& versionFile, const QString& versionText);
    // The published version text ("4.5.13") and its revision; false for anything else.
    static bool parseVersionText(const QByteArray& bytes, QString* text, int* revision);
    // GET without cache, at most kMaxBytes, within the timeout; empty on any failure.
    QByteArray download(const QUrl& url) const;

    static QString promptTitle(const QString& versionText);
    static QString promptText(const QString& versionText);

private:
    PromptService& m_prompts;
    UrlOpener m_opener;
    int m_timeoutMs = kDefaultTimeoutMs;
};
