// Full screen as a person meets it: a page's button takes the whole screen,
// Escape or the page gives the window back as it was, and only a user's
// gesture can ask for it.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QTest>

namespace
{
const QRgb Blue = StripColour;
const QRgb Green = qRgb(0, 255, 0);
const QRect Screen(0, 0, 1920, 1080);
const QSize Start(1050, 675);

// Green buttons on the green page, invisible: one asks for full screen, one
// leaves it, one goes to another page. The page reports what it gets.
const QByteArray Controls =
    "<button id=enter style='position:fixed;left:100px;top:100px;width:200px;height:100px;"
    "background:#00ff00;border:0'></button>"
    "<button id=leave style='position:fixed;left:400px;top:100px;width:200px;height:100px;"
    "background:#00ff00;border:0'></button>"
    "<button id=away style='position:fixed;left:700px;top:100px;width:200px;height:100px;"
    "background:#00ff00;border:0'></button><script>"
    "fetch('/enabled?' + document.fullscreenEnabled);"
    "onkeydown = e => fetch('/key?' + e.key);"
    "document.onfullscreenchange = () => fetch('/change?' + !!document.fullscreenElement);"
    "function ask() { document.documentElement.requestFullscreen().then("
    "() => fetch('/entered'), e => fetch('/refused?' + e.name)); }"
    "enter.onclick = () => document.fullscreenElement || ask();"
    "leave.onclick = () => document.exitFullscreen();"
    "away.onclick = () => location = '/start?away';</script>";
const QPoint EnterButton(200, 150); // in page coordinates
const QPoint LeaveButton(500, 150);
const QPoint AwayButton(800, 150);

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool hasState(qulonglong window, const char *state)
{
    return windowStates(window).contains(state);
}

// Whatever is wrong with a screen that the page should fill: its corners,
// and where the caption strip, the logo and the quit mark lie otherwise.
QString notAllPage(const QImage &shot)
{
    QStringList problems;
    const int w = shot.width(), h = shot.height();
    for (const QPoint &p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                            QPoint(w / 2, 16), QPoint(16, 16), QPoint(w - 15, 13)})
        if (shot.pixel(p) != Green)
            problems << QStringLiteral("pixel %1,%2 is %3")
                            .arg(p.x())
                            .arg(p.y())
                            .arg(shot.pixel(p), 0, 16);
    return problems.join(QStringLiteral("; "));
}

// Whatever is wrong with the main window's own look: the blue strip above the
// page, the page below it, the quit mark.
QString notWindow(const QImage &shot, bool maximized)
{
    QStringList problems;
    const QPoint page = maximized ? QPoint(0, CaptionHeight) : NormalPageOrigin;
    auto expect = [&](const QPoint &p, QRgb colour) {
        if (shot.pixel(p) != colour)
            problems << QStringLiteral("pixel %1,%2 is %3")
                            .arg(p.x())
                            .arg(p.y())
                            .arg(shot.pixel(p), 0, 16);
    };
    expect(QPoint(shot.width() / 2, 16), Blue);
    expect(QPoint(0, shot.height() / 2), maximized ? Green : Blue);
    expect(page, Green);
    expect(QPoint(shot.width() - 1 - page.x(), shot.height() - 5), Green);
    bool white = false;
    for (int y = 2; y < 25; ++y)
        for (int x = shot.width() - 19; x < shot.width() - 10; ++x)
            white = white || shot.pixel(x, y) == qRgb(255, 255, 255);
    if (!white)
        problems << QStringLiteral("no quit mark");
    return problems.join(QStringLiteral("; "));
}

struct Fixture : PrivateRun {
    bool start(const QByteArray &extraScript = {})
    {
        server.serveHtml("/start", colouredPage("#00ff00", Controls + extraScript));
        return PrivateRun::start("/start");
    }
    qulonglong window() const { return client.mainWindow(); }
    QRect geometry() const { return client.geometry(); }
    bool maximized() const { return hasState(window(), "_NET_WM_STATE_MAXIMIZED_VERT"); }
    bool fullScreen() const { return hasState(window(), "_NET_WM_STATE_FULLSCREEN"); }
    QPoint page() const
    {
        return fullScreen()  ? QPoint(0, 0)
               : maximized() ? QPoint(0, CaptionHeight)
                             : geometry().topLeft() + NormalPageOrigin;
    }
    // Clicks the enter button until the page says it is full screen (the
    // engine takes input only once it has presented the page).
    bool enter()
    {
        const QPoint at = page() + EnterButton;
        return waitUntil([&] {
            clickAt(at);
            return waitUntil([&] { return server.count("/entered") > 0; }, 1000);
        });
    }
    bool settlesAt(const QRect &rect, bool maximizedLook)
    {
        QString problem;
        const bool ok =
            waitUntil([&] { return geometry() == rect; }, 5000) &&
            waitUntil([&] { return (problem = notWindow(client.grab(), maximizedLook)).isEmpty(); },
                      5000);
        if (!ok)
            qWarning("%s, %s", qPrintable(describe(geometry())), qPrintable(problem));
        return ok;
    }
    bool active() const
    {
        return waitUntil(
            [&] { return xdo({QStringLiteral("getactivewindow")}).toULongLong() == window(); });
    }
};
} // namespace

class TestFullScreen : public QObject
{
    Q_OBJECT
private slots:
    void backAsItWas_data();
    void backAsItWas();
    void onlyOnAGesture();
    void popupTakesTheScreen();
};

void TestFullScreen::backAsItWas_data()
{
    QTest::addColumn<bool>("fromMaximized");
    QTest::addColumn<QPoint>("leaveBy"); // a button of the page, or none: Escape
    QTest::newRow("normal, Escape") << false << QPoint();
    QTest::newRow("normal, the page leaves") << false << LeaveButton;
    QTest::newRow("normal, the page goes elsewhere") << false << AwayButton;
    QTest::newRow("maximized, Escape") << true << QPoint();
    QTest::newRow("maximized, the page leaves") << true << LeaveButton;
}

void TestFullScreen::backAsItWas()
{
    QFETCH(bool, fromMaximized);
    QFETCH(QPoint, leaveBy);
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(waitUntil([&] { return f.server.count("/enabled") > 0; }));
    QCOMPARE(f.server.requestsFor("/enabled").first().query(), QByteArray("true"));
    const QRect start = f.geometry();
    QCOMPARE(start.size(), Start);
    if (fromMaximized) {
        clickAt(start.topLeft() + QPoint(Start.width() - 33, 17));
        QVERIFY(waitUntil([&] { return f.maximized(); }));
        QVERIFY(f.settlesAt(Screen, true));
    }
    const QRect before = f.geometry();

    QVERIFY(f.enter());
    QVERIFY(waitUntil([&] { return f.fullScreen(); }));
    QVERIFY2(waitUntil([&] { return f.geometry() == Screen; }), qPrintable(describe(f.geometry())));
    QString problem;
    QVERIFY2(waitUntil([&] { return (problem = notAllPage(grabScreen(Screen))).isEmpty(); }, 5000),
             qPrintable(problem));

    // The close rule holds in full screen too.
    QVERIFY(f.active());
    xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
    requestClose(f.window());
    QTest::qWait(1000);
    QVERIFY(f.client.running());
    QVERIFY(f.fullScreen());
    QCOMPARE(f.geometry(), Screen);

    if (leaveBy.isNull()) {
        QVERIFY(f.active());
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    } else {
        clickAt(leaveBy);
    }
    QVERIFY(waitUntil([&] { return !f.fullScreen(); }));
    QVERIFY(f.settlesAt(before, fromMaximized));
    QCOMPARE(f.maximized(), fromMaximized);
    if (leaveBy == AwayButton) {
        QVERIFY(waitUntil([&] { return f.server.requestsFor("/start").size() == 2; }));
    } else {
        QVERIFY(waitUntil([&] { return f.server.count("/change") == 2; }));
        QCOMPARE(f.server.requestsFor("/change").last().query(), QByteArray("false"));
    }
    // The window stays as it is now.
    QTest::qWait(500);
    QCOMPARE(f.geometry(), before);
    QCOMPARE(f.maximized(), fromMaximized);
    // Escape was the client's, as in a browser: the page never saw it.
    for (const SeenRequest &key : f.server.requestsFor("/key"))
        QVERIFY(key.query() != "Escape");

    if (fromMaximized) {
        // Restoring finds the place the window had before it was maximized.
        clickAt(QPoint(Screen.width() - 33, 17));
        QVERIFY(waitUntil([&] { return !f.maximized(); }));
        QVERIFY(f.settlesAt(start, false));
    }
    // The quit mark still quits.
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestFullScreen::onlyOnAGesture()
{
    Fixture f;
    // Asked for at once, with no click: the engine refuses, and says so.
    QVERIFY(f.start("<script>ask();</script>"));
    QVERIFY(waitUntil([&] { return f.server.count("/refused") > 0; }));
    QCOMPARE(f.server.requestsFor("/refused").first().query(), QByteArray("TypeError"));
    QTest::qWait(500);
    QVERIFY(!f.fullScreen());
    QCOMPARE(f.geometry().size(), Start);
    QCOMPARE(f.server.count("/entered"), 0);
    QCOMPARE(f.server.count("/change"), 0);
    // The same page on a click gets it.
    QVERIFY(f.enter());
    QVERIFY(waitUntil([&] { return f.fullScreen(); }));
    QVERIFY(f.active());
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return !f.fullScreen(); }));
    QCOMPARE(quitClient(f.client), 0);
}

void TestFullScreen::popupTakesTheScreen()
{
    Fixture f;
    f.server.serveHtml("/popup",
                       colouredPage("#00ff00", Controls + "<script>document.title = 'Popup Page';"
                                                          "</script>"));
    QVERIFY(f.start("<button id=pop style='position:fixed;left:100px;top:300px;width:200px;"
                    "height:100px'></button><script>pop.onclick = () => window.open('/popup', "
                    "'pop', 'left=300,top=200,width=700,height=400');</script>"));
    const QRect main = f.geometry();
    const qulonglong popup = clickUntilWindow(f.client, f.page() + QPoint(200, 350),
                                              QStringLiteral("^127\\.0\\.0\\.1 - Popup Page$"));
    QVERIFY(popup);
    QVERIFY(waitUntil([&] { return f.server.count("/enabled") == 2; }));
    QVERIFY(waitUntil([&] { return f.server.count("/painted") == 2; }));
    // Its frame's corner where asked, the inside below the title bar.
    QVERIFY(waitUntil([&] { return windowGeometry(popup).y() > 200; }));
    const QRect before = windowGeometry(popup);
    QVERIFY(waitUntil([&] {
        clickAt(windowGeometry(popup).topLeft() + EnterButton);
        return waitUntil([&] { return f.server.count("/entered") > 0; }, 1000);
    }));
    QVERIFY(waitUntil([&] { return hasState(popup, "_NET_WM_STATE_FULLSCREEN"); }));
    QVERIFY2(waitUntil([&] { return windowGeometry(popup) == Screen; }),
             qPrintable(describe(windowGeometry(popup))));
    QString problem;
    QVERIFY2(waitUntil([&] { return (problem = notAllPage(grabScreen(Screen))).isEmpty(); }, 5000),
             qPrintable(problem));
    QVERIFY(!f.fullScreen());
    QCOMPARE(f.geometry(), main);

    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return !hasState(popup, "_NET_WM_STATE_FULLSCREEN"); }));
    QVERIFY2(waitUntil([&] { return windowGeometry(popup) == before; }, 5000),
             qPrintable(describe(windowGeometry(popup))));
    QCOMPARE(f.geometry(), main);
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
