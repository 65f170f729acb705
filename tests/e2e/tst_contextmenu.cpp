// Commands picked from a browser's context menu, in the main window and in a
// pop-up window, take effect only when the right-click switch is on.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QTest>

namespace
{
const QRgb White = qRgb(255, 255, 255);

// Right-clicks at the screen point, checks that a menu came up there, and
// picks its first enabled item, Reload on a fresh page.
bool pickReloadFromContextMenu(const QPoint &at)
{
    xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    xdo({QStringLiteral("click"), QStringLiteral("3")});
    const QRect probe(at + QPoint(30, 8), QSize(1, 1));
    if (!waitUntil([&] { return grabScreen(probe).pixel(0, 0) != White; }, 5000))
        return false;
    // The menu keeps the system's look: the caption strip's colour stays out.
    if (grabScreen(probe).pixel(0, 0) == StripColour)
        return false;
    xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    return waitUntil([&] { return grabScreen(probe).pixel(0, 0) == White; }, 5000);
}
} // namespace

class TestContextMenu : public QObject
{
    Q_OBJECT
private slots:
    void menuCommandFollowsSwitch_data();
    void menuCommandFollowsSwitch();
};

void TestContextMenu::menuCommandFollowsSwitch_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("carriedOut");
    QTest::newRow("no key") << QByteArray() << false;
    QTest::newRow("0") << QByteArray("EnableRightClick=0\n") << false;
    QTest::newRow("word") << QByteArray("EnableRightClick=true\n") << false;
    QTest::newRow("1") << QByteArray("EnableRightClick=1\n") << true;
    QTest::newRow("hex") << QByteArray("EnableRightClick=$1F\n") << true;
}

void TestContextMenu::menuCommandFollowsSwitch()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, carriedOut);
    LoopbackServer server;
    server.serveHtml(
        "/start",
        colouredPage("white", "<button style='position:fixed;left:0;top:0;width:300px;height:100px'"
                              " onclick=\"window.open('/popup','_blank','width=500,height=400')\">"
                              "open</button>"));
    server.serveHtml(
        "/popup", "<!doctype html><title>Popup Page</title><body style='margin:0;background:white'>"
                  "<button style='position:fixed;left:0;top:0;width:200px;height:80px'"
                  " onclick='window.close()'>close</button><script>"
                  // Input reaches the page once its first paint is on screen.
                  "new PerformanceObserver((list, observer)=>{observer.disconnect();"
                  "fetch('/popup-presented');}).observe({type:'paint', buffered:true});"
                  "</script></body>");
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start", settings));
    const QPoint page = client.geometry().topLeft() + NormalPageOrigin;

    QVERIFY(pickReloadFromContextMenu(page + QPoint(500, 300)));
    const int expected = carriedOut ? 2 : 1;
    if (carriedOut)
        QVERIFY(waitUntil([&] { return server.count("/start") == 2; }));
    else
        QTest::qWait(2000);
    QCOMPARE(server.count("/start"), expected);
    QVERIFY(waitUntil([&] { return server.count("/presented") == expected; }));

    // A click opens the pop-up in a window of its own, under the same rule.
    xdo({QStringLiteral("mousemove"), QString::number(page.x() + 100),
         QString::number(page.y() + 50)});
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    QList<qulonglong> popups;
    QVERIFY(waitUntil(
        [&] { return !(popups = client.windows(QStringLiteral("^Popup Page$"))).isEmpty(); }));
    QVERIFY(waitUntil([&] { return server.count("/popup") == 1; }));
    const QRect popup = windowGeometry(popups.first());
    QCOMPARE(popup.size(), QSize(500, 400));
    QVERIFY(pickReloadFromContextMenu(popup.topLeft() + QPoint(300, 250)));
    if (carriedOut)
        QVERIFY(waitUntil([&] { return server.count("/popup") == 2; }));
    else
        QTest::qWait(2000);
    QCOMPARE(server.count("/popup"), expected);

    // The page closes its own window, once the reloaded page takes input.
    QVERIFY(waitUntil([&] { return server.count("/popup-presented") == expected; }));
    xdo({QStringLiteral("mousemove"), QString::number(popup.x() + 100),
         QString::number(popup.y() + 40)});
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(waitUntil([&] { return client.windows(QStringLiteral("^Popup Page$")).isEmpty(); }));
    QVERIFY(client.running());
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
