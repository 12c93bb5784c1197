#include "gui/frames/calendar/ICalDownload.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace nw::gui;

namespace {

// A web server of the test's own on the loopback: it answers every request with the reply given,
// or with nothing at all.
class LocalServer : public QTcpServer
{
public:
    explicit LocalServer(QByteArray reply) : reply_(std::move(reply))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n") || reply_.isNull())
                        return;
                    socket->write(reply_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/diary.ics").arg(serverPort()); }

private:
    QByteArray reply_;
};

QByteArray answer(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/calendar\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

const QByteArray calendar("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");

} // namespace

class TestICalDownload : public QObject
{
    Q_OBJECT

private slots:
    void downloads_data();
    void downloads();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
};

void TestICalDownload::downloads_data()
{
    QTest::addColumn<QByteArray>("reply"); // null: the server never answers
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");
    QTest::newRow("the file") << answer("200 OK", calendar) << true << QString();
    QTest::newRow("not found") << answer("404 Not Found", "gone") << false << "answered 404";
    QTest::newRow("no answer") << QByteArray() << false << "no answer";
    QTest::newRow("too large") << answer("200 OK", QByteArray(5000, 'x')) << false << "larger than";
}

// The bytes, or a problem naming the address and nothing kept: never half a file.
void TestICalDownload::downloads()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    LocalServer server(reply);
    ICalDownload download;
    download.setTimeout(500);
    download.setSizeLimit(ok ? 1024 * 1024 : 1000);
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
    }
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
