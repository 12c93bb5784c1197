/*
 * Downloads one calendar file into memory through a QNetworkAccessManager that the object owns.
 * start() clears the last result, refuses anything but an http or https address, and sends a GET
 * request whose replies arrive through lambdas: readyRead adds to bytes_ and checks the size
 * limit, redirected allows or refuses each hop, and finished goes to replyFinished(). A
 * single-shot timer runs beside the reply. Every ending goes through fail() or replyFinished(),
 * which drop reply_, fill either bytes_ or problem_, and emit finished() once.
 */
#include "ICalDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace nw::gui {

namespace {

// Passed to the request as the hop limit, and quoted in the message when the reply ends with
// TooManyRedirectsError.
constexpr int maximumRedirects = 5;

// Rejects an invalid URL or one with no host, so "https:" on its own fails even though its scheme
// matches. The scheme is compared in lower case.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The limit as the user reads it: whole megabytes, or kilobytes below one.
QString sizeText(qint64 bytes)
{
    // Megabytes are rounded down, so 1.5 MB reads "1 MB". Kilobytes are rounded up, so 500 bytes
    // reads "1 KB" and 0 bytes reads "0 KB".
    constexpr qint64 megabyte = qint64(1024) * 1024;
    if (bytes >= megabyte)
        return QStringLiteral("%1 MB").arg(bytes / megabyte);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

ICalDownload::ICalDownload(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timer_(new QTimer(this))
{
    // The timeout covers the whole download, not the time between reads. With the default 30000 ms
    // the message reads "30 seconds".
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no answer within %1 seconds").arg(timeoutMs_ / 1000.0, 0, 'g', 3)); });
}

ICalDownload::~ICalDownload()
{
    // The reply is disconnected before it is aborted so that its finished signal cannot reach
    // replyFinished() while this object is being destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void ICalDownload::start(const QString& address)
{
    // A download that is still running is dropped without a signal, so a restart emits finished()
    // only for the new address.
    stop();
    bytes_.clear();
    problem_.clear();
    cancelled_ = false;
    address_ = QUrl::fromUserInput(address.trimmed());
    // The check runs on the raw text and not on the fromUserInput() result, so a bare
    // "example.com" has no scheme and is refused. address_ is then reset to the raw text so that
    // the problem quotes what the user typed.
    if (!isWebAddress(QUrl(address.trimmed()))) {
        address_ = QUrl(address.trimmed());
        // Deferred to the event loop so that finished() arrives after start() returns; a caller
        // that only then begins waiting on a local event loop still receives it.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("only http and https addresses are fetched")); });
        return;
    }
    QNetworkRequest request(address_);
    // Every redirect is looked at here (redirected() below) before it is followed: only web
    // addresses are, never a file: one, and an https address never hands over to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    // A compressed answer is checked as it unpacks, against the same limit as a plain one.
    request.setDecompressedSafetyCheckThreshold(sizeLimit_);
    // reply_ is non-null from here until stop() or replyFinished(). isRunning() reports exactly
    // that.
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        bytes_ += reply_->readAll();
        // Checked as each chunk arrives, so a large file is stopped early instead of being held in
        // memory whole.
        if (bytes_.size() > sizeLimit_)
            fail(QStringLiteral("the file is larger than %1").arg(sizeText(sizeLimit_)));
    });
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        const QUrl from = reply_->url();
        if (!isWebAddress(target)) {
            fail(QStringLiteral("the server sends the download on to %1, which is not a web address; only http "
                                "and https addresses are fetched")
                     .arg(target.toDisplayString()));
        } else if (from.scheme().toLower() == QLatin1String("https") &&
                   target.scheme().toLower() != QLatin1String("https")) {
            fail(QStringLiteral("the server sends the download on from a secure address to %1, which is not "
                                "secure; such a redirect is not followed")
                     .arg(target.toDisplayString()));
        } else {
            // Under the user-verified policy the reply follows a redirect only after this signal.
            // A refusal instead goes through fail(), which aborts the reply.
            emit reply_->redirectAllowed();
        }
    });
    // The timer starts only once every handler is connected.
    connect(reply_, &QNetworkReply::finished, this, &ICalDownload::replyFinished);
    timer_->start(timeoutMs_);
}

void ICalDownload::cancel()
{
    if (!reply_)
        return;
    // The flag is set before fail() so that a slot reacting to finished() already sees
    // wasCancelled().
    cancelled_ = true;
    fail(QStringLiteral("the download was cancelled"));
}

void ICalDownload::stop()
{
    timer_->stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnecting first keeps the finished signal that abort() raises from reaching
    // replyFinished(). That would otherwise report a network error on top of this stop.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void ICalDownload::fail(const QString& why)
{
    stop();
    bytes_.clear();
    problem_ = QStringLiteral("%1 cannot be downloaded: %2").arg(address_.toDisplayString(), why);
    emit finished(false);
}

QString ICalDownload::reasonOf(const QNetworkReply& reply) const
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply.error()) {
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("the server sends the download on more than %1 times; it was stopped")
            .arg(maximumRedirects);
    case QNetworkReply::ProtocolUnknownError:
        // Redirects to other schemes end here before we are asked about them.
        if (status >= 300 && status < 400) {
            // The Location header may be relative, so it is resolved against the reply's URL to
            // name the full target.
            const QUrl target = reply.url().resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
            return QStringLiteral("the server sends the download on to %1, which is not a web address; only http "
                                  "and https addresses are fetched")
                .arg(target.toDisplayString());
        }
        break;
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("the server sends the download on to an address that is not secure; such a redirect "
                              "is not followed");
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolFailure:
        // A compressed answer that unpacks to far more than it holds, or one that cannot be
        // unpacked: the status (200) says nothing about that.
        if (status < 400)
            return QStringLiteral("the server's compressed answer was refused: it unpacks to more than %1, or "
                                  "cannot be unpacked at all")
                .arg(sizeText(sizeLimit_));
        break;
    default:
        break;
    }
    // For an HTTP error the status and phrase are shown. trimmed() drops the trailing space when
    // the server sent no phrase, so "404 " becomes "404".
    if (status >= 400)
        return QStringLiteral("the server answered %1 %2")
            .arg(status)
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    return reply.errorString();
}

void ICalDownload::replyFinished()
{
    // Returns when stop() or fail() has already dropped the reply.
    if (!reply_)
        return;
    timer_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Deletion is deferred, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // problem_ is set here directly instead of through fail(), so that reasonOf() can still
        // read the reply's error and headers.
        problem_ = QStringLiteral("%1 cannot be downloaded: %2").arg(address_.toDisplayString(), reasonOf(*reply));
        bytes_.clear();
        emit finished(false);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300) {
        // Only a success carries the calendar; a redirect that was not followed does not.
        fail(status >= 300 && status < 400
                 ? QStringLiteral("the server answered %1 without an address to go on to").arg(status)
                 : QStringLiteral("the server answered %1 instead of sending the file").arg(status));
        return;
    }
    // Takes whatever arrived after the last readyRead, then checks the limit again on the complete
    // file.
    bytes_ += reply->readAll();
    if (bytes_.size() > sizeLimit_) {
        fail(QStringLiteral("the file is larger than %1").arg(sizeText(sizeLimit_)));
        return;
    }
    emit finished(true);
}

} // namespace nw::gui
