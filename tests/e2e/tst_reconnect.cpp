// A page that failed because the service could not be reached comes back by
// itself once the service answers, without a storm of attempts meanwhile; a
// failed POST is not repeated, an HTTP answer is not retried, and going
// elsewhere ends the trying.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace
{
// A port of its own on 127.0.0.1 where, as the test says, nothing listens,
// connections are taken and dropped unanswered, taken and held unanswered, or
// passed on to a server; each connection is counted.
class Gate : public QObject
{
public:
    Gate()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        connect(&m_server, &QTcpServer::newConnection, this, &Gate::onConnection);
    }

    QByteArray url(const QByteArray &path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
    }
    int connections() const { return m_connections; }

    bool dropConnections() { return open(Drop, 0); }
    bool holdConnections() { return open(Hold, 0); }
    bool forwardTo(quint16 port) { return open(Forward, port); }

private:
    enum Mode { Drop, Hold, Forward };

    bool open(Mode mode, quint16 forwardPort)
    {
        m_mode = mode;
        m_forwardPort = forwardPort;
        return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
    }

    void onConnection()
    {
        while (QTcpSocket *in = m_server.nextPendingConnection()) {
            ++m_connections;
            if (m_mode == Drop) {
                in->abort();
                in->deleteLater();
                continue;
            }
            if (m_mode == Hold)
                continue; // the server's child until the test ends
            auto *out = new QTcpSocket(in);
            out->connectToHost(QHostAddress::LocalHost, m_forwardPort);
            connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
            connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            connect(in, &QTcpSocket::disconnected, in, [in] {
                if (auto *peer = in->findChild<QTcpSocket *>())
                    peer->disconnectFromHost();
                in->deleteLater();
            });
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    Mode m_mode = Drop;
    quint16 m_forwardPort = 0;
    int m_connections = 0;
};

// A point of the page area of the client's main window.
QPoint pagePoint(const ClientRun &client, int x, int y)
{
    return client.geometry().topLeft() + NormalPageOrigin + QPoint(x, y);
}

// The distinct colours in the page area: one for a blank page, many where
// the engine's error page shows its text.
int pageColours(const ClientRun &client)
{
    const QImage page = client.grab().copy(QRect(NormalPageOrigin, QSize(1040, 638)));
    QSet<QRgb> colours;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            colours.insert(page.pixel(x, y));
    return int(colours.size());
}

const QByteArray LinkBox = "style='position:fixed;left:0;top:0;width:400px;height:200px;"
                           "display:block;font-size:40px'";
} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT
private slots:
    void startPageComesWhenServiceAnswers_data();
    void startPageComesWhenServiceAnswers();
    void noStormWhileDown();
    void httpAnswerIsNotRetried_data();
    void httpAnswerIsNotRetried();
    void formSubmission_data();
    void formSubmission();
    void goingElsewhereEndsIt_data();
    void goingElsewhereEndsIt();
};

void TestReconnect::startPageComesWhenServiceAnswers_data()
{
    QTest::addColumn<bool>("dropping");
    QTest::newRow("nothing listens") << false;
    QTest::newRow("connections dropped unanswered") << true;
}

void TestReconnect::startPageComesWhenServiceAnswers()
{
    QFETCH(bool, dropping);
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00"));
    Gate gate;
    if (dropping)
        QVERIFY(gate.dropConnections());
    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + gate.url("/start") + "\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());

    // Down for a while: the engine's error page shows, with its text.
    QTest::qWait(7000);
    QVERIFY2(pageColours(client) > 8, "no error page in view");
    if (dropping) // tried again meanwhile, without a click
        QVERIFY2(gate.connections() >= 2, qPrintable(QString::number(gate.connections())));
    QCOMPARE(server.count("/start"), 0);

    // Up: the page comes by itself within the pause then in force and the
    // engine's time to load it. That is 6 s after the second failure, or 12 s
    // after the third where the window showed late beside the first failure
    // (seen with every processor busy).
    QVERIFY(gate.forwardTo(server.port()));
    QVERIFY(waitUntil([&] { return server.count("/painted") > 0; }, 25000));
    QCOMPARE(server.count("/start"), 1);
    QVERIFY(waitUntil([&] {
        return client.grab().pixel(NormalPageOrigin + QPoint(520, 319)) == qRgb(0, 255, 0);
    }));
    QCOMPARE(quitClient(client), 0);
}

void TestReconnect::noStormWhileDown()
{
    Gate gate;
    QVERIFY(gate.dropConnections());
    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + gate.url("/start") + "\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QVERIFY(waitUntil([&] { return gate.connections() >= 1; }));
    // Pauses of 3, 6 and 12 s: attempts at about 0, 3, 9 and 21 s. Evenly
    // spaced at the first pause there would be ten in the half minute.
    QTest::qWait(30000);
    const int attempts = gate.connections();
    QVERIFY2(attempts >= 3 && attempts <= 6, qPrintable(QString::number(attempts)));
    QVERIFY(client.running());
    QCOMPARE(quitClient(client), 0);
}

void TestReconnect::httpAnswerIsNotRetried_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("503, empty: the engine's error page") << QByteArray();
    QTest::newRow("503 with a page of its own") << colouredPage("#ff0000");
}

void TestReconnect::httpAnswerIsNotRetried()
{
    QFETCH(QByteArray, body);
    LoopbackServer server;
    server.serve("/start", Response(body, "text/html; charset=utf-8", 503));
    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + server.url("/start") + "\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QVERIFY(waitUntil([&] { return server.count("/start") == 1; }));
    // Past the first two pauses: no second request.
    QTest::qWait(11000);
    QCOMPARE(server.count("/start"), 1);
    QCOMPARE(quitClient(client), 0);
}

void TestReconnect::formSubmission_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("retried");
    QTest::newRow("GET is tried again") << QByteArray("get") << true;
    QTest::newRow("POST is not repeated") << QByteArray("post") << false;
}

void TestReconnect::formSubmission()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, retried);
    LoopbackServer server;
    Gate gate;
    QVERIFY(gate.dropConnections());
    server.serveHtml("/form", colouredPage("white", "<form method=" + method + " action='" +
                                                        gate.url("/submit") +
                                                        "'><input type=hidden name=x value=1>"
                                                        "<button " +
                                                        LinkBox + ">send</button></form>"));
    ClientRun client;
    QVERIFY(startShowing(client, server, "/form"));
    QVERIFY(waitUntil([&] { return server.count("/presented") > 0; }));
    clickAt(pagePoint(client, 100, 50));
    QVERIFY(waitUntil([&] { return gate.connections() >= 1; }));
    // Past the first two pauses.
    QTest::qWait(11000);
    if (retried)
        QVERIFY2(gate.connections() >= 2, qPrintable(QString::number(gate.connections())));
    else
        QCOMPARE(gate.connections(), 1);
    QCOMPARE(server.count("/form"), 1);
    QCOMPARE(quitClient(client), 0);
}

void TestReconnect::goingElsewhereEndsIt_data()
{
    QTest::addColumn<bool>("byPage");
    QTest::newRow("the user goes back") << false;
    QTest::newRow("a page sends the window to a page slow to answer") << true;
}

void TestReconnect::goingElsewhereEndsIt()
{
    QFETCH(bool, byPage);
    LoopbackServer server;
    Gate dead;
    QVERIFY(dead.dropConnections());
    Gate slow;
    QVERIFY(slow.holdConnections());
    // The user follows a link to the unreachable page, and goes back from
    // there. Or a pop-up sends its opener there, and a little later to a page
    // that takes its time: trying the unreachable page again would cut that
    // navigation short.
    server.serveHtml("/start",
                     colouredPage("white", byPage ? "<button " + LinkBox +
                                                        " onclick=\"window.open('/pop', 'pop', "
                                                        "'width=300,height=200')\">open</button>"
                                                  : "<a href='" + dead.url("/dead") + "' " +
                                                        LinkBox + ">go</a>"));
    server.serveHtml("/pop", "<!doctype html><title>Pop</title><script>opener.location = '" +
                                 dead.url("/dead") + "'; setTimeout(() => { opener.location = '" +
                                 slow.url("/slow") + "'; window.close(); }, 5000);</script>");
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start", "EnableRightClick=1\n"));
    QVERIFY(waitUntil([&] { return server.count("/presented") > 0; }));
    clickAt(pagePoint(client, 100, 50));
    // Failed, and tried again once.
    QVERIFY(waitUntil([&] { return dead.connections() >= 2; }, 10000));

    if (byPage) {
        QVERIFY(waitUntil([&] { return slow.connections() >= 1; }, 10000));
    } else {
        // Back, from the error page's context menu.
        // A retry that reloads the error page closes a menu just opened, so
        // the menu is opened again until Back has been picked from it.
        const QPoint at = pagePoint(client, 600, 400);
        const QRect probe(at + QPoint(30, 8), QSize(1, 1));
        bool back = false;
        for (int attempt = 0; attempt < 5 && !back; ++attempt) {
            const QRgb before = grabScreen(probe).pixel(0, 0);
            clickAt(at, 3);
            if (!waitUntil([&] { return grabScreen(probe).pixel(0, 0) != before; }, 3000))
                continue;
            xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
            back = waitUntil([&] { return server.count("/start") == 2; }, 5000);
        }
        QVERIFY(back);
    }
    const int attempts = dead.connections();
    // Longer than the pause in force: the unreachable page is not tried
    // again, nor the one now shown or on its way.
    QTest::qWait(14000);
    QCOMPARE(dead.connections(), attempts);
    QCOMPARE(server.count("/start"), byPage ? 1 : 2);
    QCOMPARE(slow.connections(), byPage ? 1 : 0);
    QCOMPARE(quitClient(client), 0);
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
