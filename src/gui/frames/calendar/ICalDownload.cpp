#include "ICalDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace nw::gui {

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

ICalDownload::ICalDownload(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no answer within %1 seconds").arg(timeoutMs_ / 1000.0, 0, 'g', 3)); });
}

ICalDownload::~ICalDownload()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void ICalDownload::start(const QString& address)
{
    cancel();
    bytes_.clear();
    problem_.clear();
    address_ = QUrl::fromUserInput(address.trimmed());
    if (!isWebAddress(QUrl(address.trimmed()))) {
        address_ = QUrl(address.trimmed());
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("only http and https addresses are fetched")); });
        return;
    }
    QNetworkRequest request(address_);
    // Redirects are followed only where they stay on the web: never to a file: address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        bytes_ += reply_->readAll();
        if (bytes_.size() > sizeLimit_)
            fail(QStringLiteral("the file is larger than %1 MB").arg(sizeLimit_ / (qint64(1024) * 1024)));
    });
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (!isWebAddress(target))
            fail(QStringLiteral("it sends us on to %1, which is not a web address").arg(target.toString()));
    });
    connect(reply_, &QNetworkReply::finished, this, &ICalDownload::replyFinished);
    timer_->start(timeoutMs_);
}

void ICalDownload::cancel()
{
    timer_->stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void ICalDownload::fail(const QString& why)
{
    cancel();
    bytes_.clear();
    problem_ = QStringLiteral("%1 cannot be downloaded: %2").arg(address_.toDisplayString(), why);
    emit finished(false);
}

void ICalDownload::replyFinished()
{
    if (!reply_)
        return;
    timer_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        problem_ = QStringLiteral("%1 cannot be downloaded: %2")
                       .arg(address_.toDisplayString(),
                            status != 0 ? QStringLiteral("the server answered %1").arg(status) : reply->errorString());
        bytes_.clear();
        emit finished(false);
        return;
    }
    bytes_ += reply->readAll();
    if (bytes_.size() > sizeLimit_) {
        fail(QStringLiteral("the file is larger than %1 MB").arg(sizeLimit_ / (qint64(1024) * 1024)));
        return;
    }
    emit finished(true);
}

} // namespace nw::gui
