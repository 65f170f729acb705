// How the client ends: with the start-up error box when the engine cannot
// start, and in order when the session ends.
#include "clientrun.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void missingEngineShowsErrorBox();
    void sessionEndTearsDown();
};

void TestLifecycle::missingEngineShowsErrorBox()
{
    ClientRun client;
    client.environment().insert(QStringLiteral("QTWEBENGINEPROCESS_PATH"),
                                client.folder() + QStringLiteral("/missing/QtWebEngineProcess"));
    QVERIFY(client.start());
    QList<qulonglong> boxes;
    QVERIFY(waitUntil([&] {
        return !(boxes = client.windows(QStringLiteral("^Application Error$"))).isEmpty();
    }));
    QCOMPARE(xdo({QStringLiteral("getwindowpid"), QString::number(boxes.first())}).toLongLong(),
             client.pid());
    QVERIFY(client.windows(QStringLiteral("^Kestrune$")).isEmpty());
    QVERIFY(client.running());

    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
         QString::number(boxes.first())});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QCOMPARE(client.waitForExit(), 1);
    QCOMPARE(client.standardOutput(), QByteArray());
    QCOMPARE(client.standardError(), QByteArray());
}

void TestLifecycle::sessionEndTearsDown()
{
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("white"));
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start"));
    const QList<qint64> tree = client.processTree();
    QVERIFY(tree.size() > 1);

    ::kill(pid_t(client.pid()), SIGTERM);
    QCOMPARE(client.waitForExit(), 0);
    QVERIFY(waitUntil([&] { return processesGone(tree); }, 5000));
    QCOMPARE(client.standardOutput(), QByteArray());
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
