// The end of the user's session through a real X session manager (XSMP): the
// client objects to a log-off where it may interact, so the log-off is
// cancelled and the client goes on; where it may not, it lets the session
// end and tears down when told to.
#include "clientrun.h"
#include "loopbackserver.h"
#include "pages.h"
#include "sessionmanager.h"

#include <QTemporaryDir>
#include <QTest>

class TestSessionManager : public QObject
{
    Q_OBJECT
private slots:
    void logOff_data();
    void logOff();
};

void TestSessionManager::logOff_data()
{
    QTest::addColumn<int>("interactStyle");
    QTest::addColumn<QStringList>("told"); // what the client tells the manager
    QTest::newRow("may interact") << int(SmInteractStyleAny)
                                  << QStringList{"interact-request normal", "interact-done cancel",
                                                 "save-done failure"};
    QTest::newRow("errors only") << int(SmInteractStyleErrors) << QStringList{"save-done success"};
    QTest::newRow("no interaction") << int(SmInteractStyleNone) << QStringList{"save-done success"};
}

void TestSessionManager::logOff()
{
    QFETCH(int, interactStyle);
    QFETCH(QStringList, told);
    SessionManager manager;
    QVERIFY2(manager.listen(), qPrintable(manager.error()));
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("white"));
    QTemporaryDir home;
    ClientRun client;
    client.environment().insert(QStringLiteral("SESSION_MANAGER"), manager.address());
    // No cookie of anyone's: the manager admits local peers.
    client.environment().insert(QStringLiteral("ICEAUTHORITY"),
                                home.filePath(QStringLiteral("ICEauthority")));
    QVERIFY(startShowing(client, server, "/start"));
    QVERIFY(waitUntil([&] { return manager.events().contains(QStringLiteral("register")); }));
    const QList<qint64> tree = client.processTree();

    // A log-off, as the desktop's log-off command starts it.
    manager.saveYourself(SmSaveBoth, true, interactStyle, false);
    QVERIFY2(waitUntil([&] { return manager.events().size() == 1 + told.size(); }, 10000),
             qPrintable(manager.events().join(QStringLiteral("; "))));
    QCOMPARE(manager.events().mid(1), told);

    if (told.contains(QStringLiteral("interact-done cancel"))) {
        manager.shutdownCancelled();
        QTest::qWait(1000);
        QVERIFY(client.running());
        QCOMPARE(client.windows(QStringLiteral("^Kestrune$")),
                 QList<qulonglong>{client.mainWindow()});
        // It still answers a person: the quit mark ends it.
        QCOMPARE(quitClient(client), 0);
    } else {
        manager.die();
        QCOMPARE(client.waitForExit(), 0);
    }
    QVERIFY(waitUntil([&] { return processesGone(tree); }, 5000));
    // The application object went last, and with it the client's connection.
    QCOMPARE(manager.events().last(), QStringLiteral("close"));
    QVERIFY(waitUntil([&] { return manager.clientCount() == 0; }, 5000));
    QCOMPARE(client.standardOutput(), QByteArray());
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestSessionManager)
#include "tst_sessionmanager.moc"
