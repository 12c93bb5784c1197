#include "PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace nw {

namespace {

// The decoding in progress on a thread, whose messages it collects; other threads' messages
// (and this thread's outside a decoding) go on to the handler that was there before.
thread_local QStringList* collecting = nullptr;
std::atomic<QtMessageHandler> previousHandler{nullptr};

void collectOrPass(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (collecting && type != QtFatalMsg) {
        collecting->append(message);
        return;
    }
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

// libpng reports a damaged picture on the process's standard error itself, past Qt's handler.
// While a picture decodes, that descriptor points at a file of its own, and what arrives there
// becomes messages too.
class StandardErrorCollector
{
public:
    explicit StandardErrorCollector(QStringList& into) : into_(into)
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
            if (saved_ >= 0)
                ::close(saved_);
            saved_ = -1;
        }
    }
    ~StandardErrorCollector()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            std::rewind(file_);
            char line[512];
            while (std::fgets(line, sizeof line, file_))
                into_.append(QString::fromLocal8Bit(line).trimmed());
        }
        if (file_)
            std::fclose(file_);
    }
    StandardErrorCollector(const StandardErrorCollector&) = delete;
    StandardErrorCollector& operator=(const StandardErrorCollector&) = delete;

private:
    QStringList& into_;
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

class MessageCollector
{
public:
    explicit MessageCollector(QStringList& into)
    {
        collecting = &into;
        previousHandler = qInstallMessageHandler(collectOrPass);
    }
    ~MessageCollector()
    {
        qInstallMessageHandler(previousHandler.load());
        collecting = nullptr;
    }
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;
};

} // namespace

DecodedPicture decodePicture(QByteArrayView bytes, const char* format)
{
    DecodedPicture decoded;
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    {
        const StandardErrorCollector printed(decoded.messages);
        const MessageCollector logged(decoded.messages);
        decoded.image = reader.read();
    }
    decoded.messages.removeAll(QString());
    if (decoded.image.isNull() && decoded.messages.isEmpty())
        decoded.messages << reader.errorString();
    return decoded;
}

} // namespace nw
