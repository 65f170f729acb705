// The end of a run with pop-up windows open: the client takes its windows,
// pages and engine down in order, whichever way it ends. What Qt and the
// engine say on the way is heard through a tap on the client's message
// handler (support/messagetap.cpp).
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
const QByteArray OpenButton =
    "<button id=b style='position:fixed;left:0;top:0;width:300px;height:100px'>open</button>"
    "<script>let n = 0; b.onclick = () => { window.open('/popup?' + n, '_blank', "
    "'left=1560,top=' + (40 + 230 * n) + ',width=300,height=200'); ++n; };</script>";
} // namespace

class TestTeardown : public QObject
{
    Q_OBJECT
private slots:
    void endsInOrderWithPopupsOpen_data();
    void endsInOrderWithPopupsOpen();
};

void TestTeardown::endsInOrderWithPopupsOpen_data()
{
    QTest::addColumn<int>("popups");
    QTest::addColumn<bool>("bySessionEnd"); // else by the quit mark
    QTest::newRow("quit mark, no pop-up") << 0 << false;
    QTest::newRow("quit mark, three pop-ups") << 3 << false;
    QTest::newRow("session end, three pop-ups") << 3 << true;
}

void TestTeardown::endsInOrderWithPopupsOpen()
{
    QFETCH(int, popups);
    QFETCH(bool, bySessionEnd);
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("white", OpenButton));
    server.serveHtml("/popup", "<title>Popup</title><body style='background:white'>");
    QTemporaryDir tapDir;
    const QString tap = tapDir.filePath(QStringLiteral("messages"));
    ClientRun client;
    client.environment().insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KESTRUNE_MESSAGE_TAP));
    client.environment().insert(QStringLiteral("KESTRUNE_MESSAGE_TAP"), tap);
    QVERIFY(startShowing(client, server, "/start"));
    QVERIFY2(QFile::exists(tap), "the message tap is not in the client");

    const QPoint button = client.geometry().topLeft() + NormalPageOrigin + QPoint(150, 50);
    for (int i = 1; i <= popups; ++i) {
        QVERIFY(waitUntil([&] {
            clickAt(button);
            return waitUntil([&] { return server.count("/popup") == i; }, 1000);
        }));
    }
    QVERIFY(waitUntil([&] {
        return client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup$")).size() == popups;
    }));
    const QList<qint64> tree = client.processTree();
    QVERIFY(tree.size() > 1);

    if (bySessionEnd) {
        ::kill(pid_t(client.pid()), SIGTERM);
        QCOMPARE(client.waitForExit(), 0);
    } else {
        QCOMPARE(quitClient(client), 0);
    }
    QVERIFY(waitUntil([&] { return processesGone(tree); }, 5000));
    QVERIFY(client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup$")).isEmpty());
    QCOMPARE(client.standardOutput(), QByteArray());
    QCOMPARE(client.standardError(), QByteArray());

    QFile heard(tap);
    QVERIFY(heard.open(QIODevice::ReadOnly));
    const QByteArray messages = heard.readAll();
    // A page still alive when its profile goes (a pop-up left over, or the
    // window outliving the application and with it the engine) is heard here.
    QVERIFY2(!messages.contains("Release of profile requested"), messages.constData());
}

QTEST_MAIN(TestTeardown)
#include "tst_teardown.moc"
