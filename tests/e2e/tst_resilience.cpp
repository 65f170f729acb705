// The window outlives a page whose render process dies, and stops reloading a
// page that keeps dying.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <csignal>

namespace
{
// The engine's render processes below the client: forks of its sandboxed
// zygote, which keep the zygote's command line and have no children of their
// own (in the sandbox the zygote itself runs below a first fork).
QList<qint64> renderers(const ClientRun &client)
{
    const QList<qint64> tree = client.processTree();
    QSet<qint64> parents;
    for (qint64 pid : tree)
        parents.insert(parentOf(pid));
    QList<qint64> found;
    for (qint64 pid : tree) {
        if (parents.contains(pid))
            continue;
        for (qint64 up = parentOf(pid); up > 1 && up != client.pid(); up = parentOf(up)) {
            const QByteArray line = commandLine(up);
            if (line.contains("--type=zygote") && !line.contains("--no-zygote-sandbox")) {
                found << pid;
                break;
            }
        }
        if (commandLine(pid).contains("--type=renderer") && !found.contains(pid))
            found << pid;
    }
    return found;
}

bool killRenderers(const ClientRun &client)
{
    const QList<qint64> pids = renderers(client);
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGKILL);
    return !pids.isEmpty();
}
} // namespace

class TestResilience : public QObject
{
    Q_OBJECT
private slots:
    void deadRendererIsReplaced();
};

void TestResilience::deadRendererIsReplaced()
{
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00"));
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start"));
    QVERIFY(waitUntil([&] { return server.count("/painted") == 1; }));

    // The first two deaths: the page is loaded again, and shows.
    for (int loads = 2; loads <= 3; ++loads) {
        QVERIFY(killRenderers(client));
        QVERIFY(waitUntil([&] { return server.count("/painted") == loads; }));
        QCOMPARE(server.count("/start"), loads);
        QVERIFY(client.running());
    }

    // The third within a minute: the built-in page, no further load.
    QVERIFY(killRenderers(client));
    const QPoint centre = NormalPageOrigin + QPoint(520, 319);
    QVERIFY(
        waitUntil([&] { return client.grab().pixel(centre + QPoint(0, -150)) == StripColour; }));
    QTest::qWait(1000);
    QCOMPARE(server.count("/start"), 3);
    QCOMPARE(client.windows(QStringLiteral("^Kestrune$")), QList<qulonglong>{client.mainWindow()});

    // Its one button tries again.
    QVERIFY(waitUntil([&] {
        clickAt(client.geometry().topLeft() + centre + QPoint(0, 46));
        return waitUntil([&] { return server.count("/start") == 4; }, 500);
    }));
    QVERIFY(waitUntil([&] { return server.count("/painted") == 4; }));
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestResilience)
#include "tst_resilience.moc"
