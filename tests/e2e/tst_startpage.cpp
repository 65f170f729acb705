// The client starts, reads settings.ini beside its executable and shows the
// start page; a normal run prints nothing and leaves no process behind.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

class TestStartPage : public QObject
{
    Q_OBJECT
private slots:
    void firstShowAndSilentRun();
    void startUrlFromSettings_data();
    void startUrlFromSettings();
    void settingsBesideExecutableWin();
    void defaultStartUrlWithoutSettings();
    void cookiesAndStorageEndWithTheRun();
};

void TestStartPage::firstShowAndSilentRun()
{
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00"));
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start"));
    QCOMPARE(server.count("/start"), 1);
    // The page is asked for by the engine the client is built on.
    const QByteArray agent = server.requestsFor("/start").first().headers.value("user-agent");
    const QByteArray chrome =
        "Chrome/" + QByteArray(qWebEngineChromiumVersion()).split('.').first() + '.';
    qInfo("User-Agent: %s", agent.constData());
    QVERIFY2(agent.contains(chrome), agent.constData());

    // Client area 1050 x 675, centred on the 1920 x 1080 screen.
    QCOMPARE(client.geometry(), QRect(435, 203, 1050, 675));

    // The page lies at 5, 33 with 1040 x 638, the background colour around it.
    const QRgb blue = StripColour;
    const QRgb green = qRgb(0, 255, 0);
    // The page reports its paint a moment before the screen shows it.
    QImage shot;
    QVERIFY(
        waitUntil([&] { return (shot = client.grab()).pixel(NormalPageOrigin) == green; }, 5000));
    QCOMPARE(shot.pixel(2, 2), blue);
    QCOMPARE(shot.pixel(4, 300), blue);
    QCOMPARE(shot.pixel(NormalPageOrigin), green);
    QCOMPARE(shot.pixel(5, 32), blue);
    QCOMPARE(shot.pixel(1044, 670), green);
    QCOMPARE(shot.pixel(1045, 670), blue);
    QCOMPARE(shot.pixel(1044, 671), blue);
    QCOMPARE(shot.pixel(1049, 674), blue);

    const QList<qint64> tree = client.processTree();
    QVERIFY2(tree.size() > 1, "the engine runs in processes of its own");
    QCOMPARE(quitClient(client), 0);
    QVERIFY(waitUntil([&] { return processesGone(tree); }, 5000));
    QCOMPARE(client.standardOutput(), QByteArray());
    QCOMPARE(client.standardError(), QByteArray());
}

void TestStartPage::startUrlFromSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("plain") << QByteArray("[Browser]\nDefaultURL=@/plain\n") << QByteArray("/plain");
    QTest::newRow("names in any case, blanks and quotes")
        << QByteArray(
               "[other]\nDefaultURL=@/wrong\n[bROWSER]\r\n\t defaultURL =  \"@/quoted?a=1\"  \r\n")
        << QByteArray("/quoted?a=1");
    QTest::newRow("query and fragment kept")
        << QByteArray("[Browser]\nDefaultURL=@/page?x=%2F%20&y#frag\n")
        << QByteArray("/page?x=%2F%20&y");
    QTest::newRow("cut to 2047 characters")
        << QByteArray("[Browser]\nDefaultURL=@/" + QByteArray(3000, 'x') + "\n") << QByteArray("/");
}

void TestStartPage::startUrlFromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, target);
    LoopbackServer server;
    ini.replace('@', server.url(""));
    if (target == "/") // the long row: what is left of 2047 characters after the origin and "/"
        target += QByteArray(2047 - server.url("/").size(), 'x');
    server.serve(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')),
                 Response{colouredPage("white")});
    ClientRun client;
    client.writeSettings(ini);
    QVERIFY(client.start());
    QVERIFY(waitUntil([&] { return server.count("/painted") > 0; }));
    QCOMPARE(server.requests().first().target, target);
    QCOMPARE(server.count("/wrong"), 0);
    QCOMPARE(quitClient(client), 0);
}

void TestStartPage::settingsBesideExecutableWin()
{
    LoopbackServer server;
    server.serveHtml("/beside", colouredPage("white"));
    QTemporaryDir elsewhere;
    QFile other(elsewhere.filePath(QStringLiteral("settings.ini")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("[Browser]\nDefaultURL=" + server.url("/working-directory") + "\n");
    other.close();

    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + server.url("/beside") + "\n");
    client.setWorkingDirectory(elsewhere.path());
    QVERIFY(client.start());
    QVERIFY(waitUntil([&] { return server.count("/painted") > 0; }));
    QCOMPARE(server.count("/beside"), 1);
    QCOMPARE(server.count("/working-directory"), 0);
    QCOMPARE(quitClient(client), 0);
}

void TestStartPage::defaultStartUrlWithoutSettings()
{
    // The service is not reachable here; a proxy of ours shows where the
    // engine goes. The user's own engine flags are kept.
    LoopbackServer proxy;
    ClientRun client;
    client.environment().insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                                QStringLiteral("--proxy-server=127.0.0.1:%1").arg(proxy.port()));
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QVERIFY(waitUntil([&] { return !proxy.requests().isEmpty(); }));
    const SeenRequest &request = proxy.requests().first();
    QCOMPARE(request.method, QByteArray("CONNECT"));
    QCOMPARE(request.target, QByteArray(KESTRUNE_SERVICE_HOST ":443"));
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

void TestStartPage::cookiesAndStorageEndWithTheRun()
{
    LoopbackServer server;
    Response login{colouredPage("white",
                                "<script>const before = localStorage.getItem('k');"
                                "localStorage.setItem('k', 'v');"
                                "fetch('/stored?before=' + before).then(() => fetch('/check'));"
                                "</script>")};
    login.extraHeaders << "Set-Cookie: session=abc; Max-Age=3600; Path=/";
    server.serve("/login", login);

    for (int run = 0; run < 2; ++run) {
        server.clear();
        ClientRun client;
        client.writeSettings("[Browser]\nDefaultURL=" + server.url("/login") + "\n");
        QVERIFY(client.start());
        QVERIFY(waitUntil([&] { return server.count("/check") > 0; }));
        QCOMPARE(server.requestsFor("/login").first().headers.value("cookie"), QByteArray());
        QCOMPARE(server.requestsFor("/stored").first().query(), QByteArray("before=null"));
        // Within the run the cookie is kept, so its absence above is the new run's.
        QCOMPARE(server.requestsFor("/check").first().headers.value("cookie"),
                 QByteArray("session=abc"));
        QCOMPARE(quitClient(client), 0);
    }
}

QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
