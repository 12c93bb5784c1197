#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace nw::gui {

// Fetches an internet calendar's file into memory, so that nothing half-downloaded ever reaches
// the package. Only http and https addresses are fetched (redirects too stay on them, and never
// leave https for http); a download that takes longer than the timeout or grows past the size
// limit, also as a compressed answer unpacks, is stopped. The problem says what was refused and
// why. The event loop keeps running meanwhile: the caller shows that work is going on, offers
// to cancel it and waits for finished().
class ICalDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 30000;
    static constexpr qint64 defaultSizeLimit = qint64(20) * 1024 * 1024;

    explicit ICalDownload(QObject* parent = nullptr);
    ~ICalDownload() override;

    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    void setSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }

    // Starts the download; an address that is not http or https finishes at once with a problem.
    void start(const QString& address);
    // The user's cancel: a running download stops and finishes (false) at once, telling so.
    void cancel();
    bool isRunning() const { return reply_ != nullptr; }
    bool wasCancelled() const { return cancelled_; }

    // After finished(): the file's bytes, or the problem for the user (naming the address).
    const QByteArray& bytes() const { return bytes_; }
    const QString& problem() const { return problem_; }

signals:
    void finished(bool ok);

private:
    void stop();
    void fail(const QString& why);
    void replyFinished();
    // What the user reads when the reply ended with an error.
    QString reasonOf(const QNetworkReply& reply) const;

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_;
    QUrl address_;
    QByteArray bytes_;
    QString problem_;
    int timeoutMs_ = defaultTimeoutMs;
    qint64 sizeLimit_ = defaultSizeLimit;
    bool cancelled_ = false;
};

} // namespace nw::gui
