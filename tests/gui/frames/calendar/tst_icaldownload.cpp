#include "gui/frames/calendar/ICalDownload.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace nw::gui;

namespace {

// A web server of the test's own on the loopback: it answers every request with the reply given,
// or with nothing at all. A slow one sends the reply and then waits, as if the rest of the body
// were still on its way.
class LocalServer : public QTcpServer
{
public:
    explicit LocalServer(QByteArray reply, bool slow = false) : reply_(std::move(reply)), slow_(slow)
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray got = socket->readAll();
                    if (!got.contains("\r\n\r\n") || reply_.isNull())
                        return;
                    socket->write(reply_);
                    ++answered;
                    if (!slow_)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/diary.ics").arg(serverPort()); }

    int answered = 0;

private:
    QByteArray reply_;
    bool slow_;
};

QByteArray answer(const QByteArray& status, const QByteArray& body, const QByteArray& moreHeaders = {})
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/calendar\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           moreHeaders + "Connection: close\r\n\r\n" + body;
}

QByteArray redirectTo(const QByteArray& location)
{
    return answer("302 Found", "moved", "Location: " + location + "\r\n");
}

// Eight megabytes of nothing, packed into a few kilobytes as a server may send them.
QByteArray compressedBomb()
{
    const QByteArray packed = qCompress(QByteArray(8 * 1024 * 1024, ' '), 9);
    return answer("200 OK", packed.mid(4), "Content-Encoding: deflate\r\n"); // the zlib stream alone
}

const QByteArray calendar("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");

} // namespace

class TestICalDownload : public QObject
{
    Q_OBJECT

private slots:
    void downloads_data();
    void downloads();
    void cancelStopsADownloadAtOnce();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
};

void TestICalDownload::downloads_data()
{
    QTest::addColumn<QByteArray>("reply"); // null: the server never answers
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");
    QTest::addColumn<qint64>("sizeLimit");
    const qint64 megabyte = 1024 * 1024;
    QTest::newRow("the file") << answer("200 OK", calendar) << true << QString() << megabyte;
    QTest::newRow("the file, packed") << answer("200 OK", qCompress(calendar).mid(4), "Content-Encoding: deflate\r\n")
                                      << true << QString() << megabyte;
    QTest::newRow("not found") << answer("404 Not Found", "gone") << false << "answered 404 Not Found" << megabyte;
    QTest::newRow("no answer") << QByteArray() << false << "no answer" << megabyte;
    QTest::newRow("too large") << answer("200 OK", QByteArray(5000, 'x')) << false << "larger than 1 KB"
                               << qint64(1000);
    QTest::newRow("sent on to a file") << redirectTo("file:///etc/passwd") << false
                                       << "sends the download on to file:///etc/passwd, which is not a web address"
                                       << megabyte;
    QTest::newRow("sent on to ftp") << redirectTo("ftp://example.org/diary.ics") << false << "not a web address"
                                    << megabyte;
    QTest::newRow("compressed bomb") << compressedBomb() << false << "compressed answer was refused" << megabyte;
}

// The bytes, or a problem naming the address and nothing kept: never half a file.
void TestICalDownload::downloads()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    QFETCH(qint64, sizeLimit);
    LocalServer server(reply);
    ICalDownload download;
    download.setTimeout(2000);
    download.setSizeLimit(sizeLimit);
    QSignalSpy finished(&download, &ICalDownload::finished);
    download.start(server.address());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), ok);
    QVERIFY(!download.isRunning());
    if (ok) {
        QCOMPARE(download.bytes(), calendar);
    } else {
        QVERIFY(download.bytes().isEmpty());
        QVERIFY2(download.problem().contains(said), qPrintable(download.problem()));
        QVERIFY(download.problem().contains(QLatin1String("127.0.0.1")));
        // A status that is no failure is never given as the reason.
        QVERIFY2(!download.problem().contains(QLatin1String("answered 302")) &&
                     !download.problem().contains(QLatin1String("answered 200")),
                 qPrintable(download.problem()));
    }
}

// The body is announced whole but comes slowly: the user's cancel ends the download there and
// then, saying so, and nothing of it is kept.
void TestICalDownload::cancelStopsADownloadAtOnce()
{
    QByteArray reply = answer("200 OK", calendar);
    reply.chop(calendar.size() / 2);
    LocalServer server(reply, true);
    ICalDownload download;
    QSignalSpy finished(&download, &ICalDownload::finished);
    download.start(server.address());
    QTRY_COMPARE(server.answered, 1);
    QTest::qWait(100);
    QVERIFY(download.isRunning());
    QVERIFY(finished.isEmpty());

    download.cancel();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(download.wasCancelled());
    QVERIFY(!download.isRunning());
    QVERIFY(download.bytes().isEmpty());
    QVERIFY2(download.problem().contains(QLatin1String("cancelled")), qPrintable(download.problem()));
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
}

void TestICalDownload::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("a local file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://example.org/diary.ics";
    QTest::newRow("no address") << "";
}

void TestICalDownload::onlyWebAddressesAreFetched()
{
    QFETCH(QString, address);
    ICalDownload download;
    QSignalSpy finished(&download, &ICalDownload::finished);
    download.start(address);
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(download.problem().contains(QLatin1String("only http and https")));
}

QTEST_MAIN(TestICalDownload)
#include "tst_icaldownload.moc"
