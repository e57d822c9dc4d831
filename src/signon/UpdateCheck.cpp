/*
 * Fetches a version text over the web and, when its last number is higher than the program's own
 * revision, offers to open a setup address. run takes the steps in order: versionFileUrl builds
 * the address, download fetches it in a nested event loop, parseVersionText checks the reply, and
 * after consent setupUrl derives the address handed to the opener. A failed step yields an empty
 * or false value, which run turns into an outcome without a message.
 */
#include "signon/UpdateCheck.h"

#include "foundation/ProgramVersion.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

UpdateCheck::Version UpdateCheck::Version::own() {
    Version v;
    v.major = ProgramVersion::kMajor;
    v.minor = ProgramVersion::kMinor;
    v.revision = ProgramVersion::kRevision;
    return v;
}

UpdateCheck::UpdateCheck(PromptService& prompts, UrlOpener opener)
    : m_prompts(prompts), m_opener(std::move(opener)) {
    // Calling an empty std::function throws, so a missing opener is replaced by the desktop's.
    if (!m_opener)
        m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl UpdateCheck::versionFileUrl(const QString& setting, const Version& own) {
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!isWebAddress(url))
        return {};
    if (url.path().endsWith(QLatin1String(".ver"), Qt::CaseInsensitive))
        return url;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // A path /updates with version 4.5 becomes /updates/4.5.ver, with or without a final slash in
    // the setting.
    url.setPath(path + QStringLiteral("%1.%2.ver").arg(own.major).arg(own.minor));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl UpdateCheck::setupUrl(const QUrl& versionFile, const QString& versionText) {
    QUrl url = versionFile;
    QString path = url.path();
    // Keeps the path up to its last slash: /updates/4.5.ver with the text 4.5.13 gives
    // /updates/leergut-4.5.13.deb.
    path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    url.setPath(path + QStringLiteral("leergut-") + versionText + QStringLiteral(".deb"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool UpdateCheck::parseVersionText(const QByteArray& bytes, QString* text, int* revision) {
    const QString t = QString::fromLatin1(bytes).trimmed();
    // Two to four groups of digits joined by dots. The text later becomes part of the setup path,
    // so slashes and other characters must fail here. At most six digits in the last group keep
    // toInt in range.
    static const QRegularExpression form(QStringLiteral("^\\d{1,4}(\\.\\d{1,6}){1,3}$"));
    if (t.isEmpty() || !form.match(t).hasMatch())
        return false;
    bool ok = false;
    const int rev = t.mid(t.lastIndexOf(QLatin1Char('.')) + 1).toInt(&ok);
    if (!ok)
        return false;
    if (text)
        *text = t;
    if (revision)
        *revision = rev;
    return true;
}

QByteArray UpdateCheck::download(const QUrl& url) const {
    if (!isWebAddress(url))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QByteArray data;
    bool failed = false;
    QEventLoop loop;
    // The transfer timeout on the request covers a stalled connection; this timer limits the whole
    // download, so a server that keeps sending slowly is cut off too.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        failed = true;
        // abort makes the reply emit finished, which ends the loop below.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Reads up to one byte past the limit: 50001 bytes show that the file is too large, while
        // exactly 50000 are accepted.
        data += reply->read(kMaxBytes + 1 - data.size());
        if (data.size() > kMaxBytes) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    // A reply that has already finished would not emit finished again, so the loop would wait for
    // the timer. User input is held back so that no click starts another action during the
    // download.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (!failed && reply->error() == QNetworkReply::NoError) {
        data += reply->read(kMaxBytes + 1 - data.size());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (data.size() > kMaxBytes || status != 200)
            failed = true;
    } else {
        failed = true;
    }
    reply->deleteLater();
    return failed ? QByteArray() : data;
}

QString UpdateCheck::promptTitle(const QString& versionText) {
    return QStringLiteral("Update Tarvel Plus ") + versionText;
}

QString UpdateCheck::promptText(const QString& versionText) {
    return QStringLiteral("Eine neue Version von Quorvik Tarvel Plus ist verfügbar.\n\n"
                          "Um das kostenlose Update ") +
           versionText + QStringLiteral(" zu installieren, \nklicken Sie auf 'OK'");
}

UpdateCheck::Outcome UpdateCheck::run(const QString& setting, const Version& own) {
    const QUrl url = versionFileUrl(setting, own);
    if (!url.isValid())
        return Outcome::NoCheck;
    QString text;
    int revision = 0;
    // A failed download arrives as empty bytes and fails the parse, so it ends as NoUpdate. With
    // own revision 13, the text 4.5.13 is no update and 4.5.14 is.
    if (!parseVersionText(download(url), &text, &revision) || revision <= own.revision)
        return Outcome::NoUpdate;
    const int answer =
        m_prompts.ask(PromptService::Prompt{promptTitle(text),
                                            promptText(text),
                                            PromptService::Icon::Information,
                                            {QStringLiteral("OK"), QStringLiteral("Abbrechen")},
                                            1});
    if (answer != 1)
        return Outcome::Declined;
    const QUrl setup = setupUrl(url, text);
    // An opener that returns false is reported as Declined, the same as a refusal by the user.
    if (!isWebAddress(setup) || !m_opener(setup))
        return Outcome::Declined;
    return Outcome::Opened;
}
