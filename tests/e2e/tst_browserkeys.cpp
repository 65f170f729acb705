// The browser's keys as a person meets them, typed with xdotool: reload, back
// and forward follow the right-click switch (the mouse's own buttons too), in
// the main window and in pop-ups; zoom goes in Chromium's steps and is kept
// per host for the run; Ctrl+F finds with its count; Ctrl+P asks to print; a
// key the page takes for itself stays the page's.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace
{
// Function and keypad keys go by their keycodes (evdev's, as every Xvfb here
// has them): looking their keysyms up, xdotool adds Alt to F5 and to the
// keypad's keys on Debian testing's keymap, and Ctrl+Alt+F5 never reaches a
// client.
const QString F3 = QStringLiteral("69");
const QString F5 = QStringLiteral("71");
const QString KeypadMinus = QStringLiteral("82");

// The page reports each load with its width once laid out (/loaded?WIDTH,PATH:
// a document in a new renderer may run before its viewport is known), each
// showing, from the back-forward cache too (/shown?PATH), each resize and each
// key; "n" goes to /other, "m" to /third on another host (localhost), "o"
// opens /pop in a pop-up. takesKeys: the page keeps the browser's keys for
// itself, as a web application that binds them does.
QByteArray keyPage(bool takesKeys)
{
    const QByteArray taken =
        takesKeys ? "if (e.key == 'F5' || (e.ctrlKey && 'rfp+=0-'.includes(e.key.toLowerCase())))"
                    " e.preventDefault();"
                  : "";
    return colouredPage(
        "#00ff00",
        "<h1>Hello hello world</h1><p>hello again, hello</p><script>"
        "requestAnimationFrame(() => fetch('/loaded?' + innerWidth + ',' + location.pathname));"
        "addEventListener('pageshow', () => fetch('/shown?' + location.pathname));"
        "addEventListener('resize', () => fetch('/resize?' + innerWidth));"
        "let n = 0; addEventListener('keydown', e => {" +
            taken +
            "fetch('/key?' + (n++) + '=' + e.key);"
            "if (e.key == 'n') location = '/other';"
            "if (e.key == 'm') location = 'http://localhost:' + location.port + '/third';"
            "if (e.key == 'o') open('/pop', 'pop', 'left=100,top=100,width=600,height=400');"
            "});</script>");
}

struct Fixture : PrivateRun {
    explicit Fixture(bool takesKeys = false)
    {
        for (const QByteArray path : {"/start", "/other", "/third", "/pop"})
            server.serveHtml(path, keyPage(takesKeys));
    }

    // Starts with the right-click switch as given and waits until the page
    // takes keys (the engine drops them for a moment after its first paint).
    bool startWith(bool rightClick)
    {
        return PrivateRun::start("/start",
                                 "EnableRightClick=" + QByteArray(rightClick ? "1" : "0") + "\n") &&
               focus(client.mainWindow(), page(300, 300));
    }
    bool focus(qulonglong window, const QPoint &inPage)
    {
        return waitUntil([&] {
            xdo({QStringLiteral("windowactivate"), QString::number(window)});
            clickAt(inPage);
            const int before = server.count("/key");
            xdo({QStringLiteral("key"), QStringLiteral("ctrl")});
            return waitUntil([&] { return server.count("/key") > before; }, 300);
        });
    }
    // Types key and waits until the page has seen it.
    bool type(const QString &key)
    {
        const int before = server.count("/key");
        xdo({QStringLiteral("key"), key});
        return waitUntil([&] { return server.count("/key") > before; }, 5000);
    }
    // Presses and releases mouse button at the page's middle.
    void button(int number) { clickAt(page(520, 300), number); }
    QByteArray lastQuery(const QByteArray &path) const
    {
        const QList<SeenRequest> seen = server.requestsFor(path);
        return seen.isEmpty() ? QByteArray() : seen.last().query();
    }
    // The page's width as it last reported it, at a load or a resize.
    QByteArray lastWidth() const
    {
        const QList<SeenRequest> &seen = server.requests();
        for (auto it = seen.crbegin(); it != seen.crend(); ++it)
            if (it->path() == "/loaded" || it->path() == "/resize")
                return it->query().split(',').first();
        return QByteArray();
    }
    bool waitForQuery(const QByteArray &path, const QByteArray &query, int timeoutMs = 5000) const
    {
        return waitUntil(
            [&] {
                for (const SeenRequest &r : server.requestsFor(path))
                    if (r.query() == query)
                        return true;
                return false;
            },
            timeoutMs);
    }
    int shown(const QByteArray &path) const
    {
        int n = 0;
        for (const SeenRequest &r : server.requestsFor("/shown"))
            n += r.query() == path;
        return n;
    }
};

// Whether the page's heading shows find highlights (the engine's yellow and
// orange).
bool highlighted(const QImage &window)
{
    for (int y = CaptionHeight; y < CaptionHeight + 120; ++y)
        for (int x = BrowserSideMargin; x < 700; ++x) {
            const QColor c = window.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 120 && c.blue() < 120 && c.green() < 250)
                return true;
        }
    return false;
}

// Whether anything but the page's green covers the area.
bool covered(const QImage &window, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (window.pixel(x, y) != qRgb(0, 255, 0))
                return true;
    return false;
}

// The find bar's count as an assistive technology reads it ("2 of 4"), or
// nothing while no count shows.
QString findCount(const AccessibilityBus &bus, qint64 pid)
{
    static const QRegularExpression count(QStringLiteral("^\\d+ of \\d+$"));
    const QJsonArray nodes = QJsonDocument::fromJson(readAccessibility(bus, {QStringLiteral("tree"),
                                                                             QString::number(pid)}))
                                 .array();
    for (const QJsonValue &v : nodes) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (o.value(QStringLiteral("showing")).toBool() && count.match(name).hasMatch())
            return name;
    }
    return QString();
}
} // namespace

class TestBrowserKeys : public QObject
{
    Q_OBJECT
private slots:
    void reloadKeys_data();
    void reloadKeys();
    void backAndForward_data();
    void backAndForward();
    void pageKeepsItsOwnKeys();
    void zoomKeptPerHostForTheRun();
    void findBarCountsAndClears();
    void printKeyAsks_data();
    void printKeyAsks();
};

void TestBrowserKeys::reloadKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("pastCache");
    QTest::addColumn<bool>("rightClick");
    QTest::addColumn<bool>("inPopup");
    for (const bool on : {true, false}) {
        const char *state = on ? "switch on" : "switch off";
        QTest::addRow("F5, %s", state) << F5 << false << on << false;
        QTest::addRow("Ctrl+R, %s", state) << "ctrl+r" << false << on << false;
        QTest::addRow("Ctrl+F5, %s", state) << "ctrl+" + F5 << true << on << false;
        QTest::addRow("Ctrl+Shift+R, %s", state) << "ctrl+shift+r" << true << on << false;
        QTest::addRow("F5 in a pop-up, %s", state) << F5 << false << on << true;
    }
}

void TestBrowserKeys::reloadKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, pastCache);
    QFETCH(bool, rightClick);
    QFETCH(bool, inPopup);
    Fixture f;
    QVERIFY(f.startWith(rightClick));
    QByteArray path = "/start";
    if (inPopup) {
        QVERIFY(f.type(QStringLiteral("o")));
        const qulonglong popup = f.client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - Page$"));
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return f.server.count("/pop") == 1; }));
        QVERIFY(f.focus(popup, windowGeometry(popup).topLeft() + QPoint(300, 200)));
        path = "/pop";
    }
    const int loads = f.server.count(path);
    QVERIFY(f.type(key)); // the page saw the key and left it
    if (!rightClick) {
        QTest::qWait(1500);
        QCOMPARE(f.server.count(path), loads);
    } else {
        QVERIFY(waitUntil([&] { return f.server.count(path) == loads + 1; }));
        // Past the cache the engine asks anew outright; a reload revalidates.
        QCOMPARE(f.server.requestsFor(path).last().headers.value("cache-control"),
                 QByteArray(pastCache ? "no-cache" : "max-age=0"));
    }
    QCOMPARE(quitClient(f.client), 0);
}

void TestBrowserKeys::backAndForward_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<bool>("rightClick");
    QTest::newRow("Alt+Left and Alt+Right, switch on") << false << true;
    QTest::newRow("Alt+Left and Alt+Right, switch off") << false << false;
    QTest::newRow("mouse buttons, switch on") << true << true;
    QTest::newRow("mouse buttons, switch off") << true << false;
}

void TestBrowserKeys::backAndForward()
{
    QFETCH(bool, byMouse);
    QFETCH(bool, rightClick);
    Fixture f;
    QVERIFY(f.startWith(rightClick));
    QVERIFY(f.type(QStringLiteral("n")));
    QVERIFY(waitUntil([&] { return f.shown("/other") == 1; }));
    QVERIFY(f.focus(f.client.mainWindow(), f.page(300, 300)));
    const auto back = [&] {
        if (byMouse)
            f.button(8);
        else
            QVERIFY(f.type(QStringLiteral("alt+Left")));
    };
    const auto forward = [&] {
        if (byMouse)
            f.button(9);
        else
            QVERIFY(f.type(QStringLiteral("alt+Right")));
    };
    back();
    if (!rightClick) {
        QTest::qWait(1500);
        QCOMPARE(f.shown("/start"), 1);
        forward();
        QTest::qWait(1000);
        QCOMPARE(f.shown("/other"), 1);
    } else {
        QVERIFY(waitUntil([&] { return f.shown("/start") == 2; }));
        QVERIFY(f.focus(f.client.mainWindow(), f.page(300, 300)));
        forward();
        QVERIFY(waitUntil([&] { return f.shown("/other") == 2; }));
    }
    QCOMPARE(quitClient(f.client), 0);
}

void TestBrowserKeys::pageKeepsItsOwnKeys()
{
    Fixture f(true);
    QVERIFY(f.startWith(true));
    for (const QString &key : {F5, QStringLiteral("ctrl+r"), QStringLiteral("ctrl+f"),
                               QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+p")})
        QVERIFY2(f.type(key), qPrintable(key));
    QTest::qWait(1500);
    QCOMPARE(f.server.count("/start"), 1);
    QCOMPARE(f.server.count("/resize"), 0);
    QVERIFY(f.client.windows(QStringLiteral("^Print$")).isEmpty());
    // No find bar over the page's top-right corner.
    const QImage shot = f.client.grab();
    QVERIFY(!covered(shot, QRect(shot.width() - 340, CaptionHeight, 330, 40)));
    QCOMPARE(quitClient(f.client), 0);
}

void TestBrowserKeys::zoomKeptPerHostForTheRun()
{
    {
        Fixture f;
        QVERIFY(f.startWith(false)); // zoom does not follow the switch
        QVERIFY(waitUntil([&] { return f.lastQuery("/loaded") == "1040,/start"; }));
        // 110 %, then 125 %: the page's width in CSS pixels shrinks.
        QVERIFY(f.type(QStringLiteral("ctrl+plus")));
        QVERIFY(f.waitForQuery("/resize", "945"));
        // Shown briefly over the page while it changes.
        const QRect badge(f.client.geometry().width() / 2 - 60, CaptionHeight, 120, 50);
        QVERIFY(waitUntil([&] { return covered(f.client.grab(), badge); }, 1000));
        QVERIFY(f.type(QStringLiteral("ctrl+equal")));
        QVERIFY(f.waitForQuery("/resize", "832"));
        QVERIFY(f.type("ctrl+" + KeypadMinus));
        QVERIFY(waitUntil([&] { return f.lastQuery("/resize") == "945"; }));
        QVERIFY(f.type(QStringLiteral("ctrl+0")));
        QVERIFY(waitUntil([&] { return f.lastQuery("/resize") == "1040"; }));
        QVERIFY(waitUntil([&] { return !covered(f.client.grab(), badge); }, 5000));
        QVERIFY(f.type(QStringLiteral("ctrl+plus")));
        QVERIFY(waitUntil([&] { return f.lastQuery("/resize") == "945"; }));
        // Kept within the host, not taken to another one.
        QVERIFY(f.type(QStringLiteral("n")));
        QVERIFY(waitUntil([&] { return f.server.count("/other") == 1; }));
        QVERIFY(waitUntil([&] { return f.lastQuery("/loaded") == "945,/other"; }));
        QVERIFY(f.focus(f.client.mainWindow(), f.page(300, 300)));
        QVERIFY(f.type(QStringLiteral("m")));
        QVERIFY(waitUntil([&] { return f.server.count("/third") == 1; }));
        // The engine may lay the new host's first frame out at the old zoom;
        // the host's own (100 %) follows as soon as the document is there.
        QVERIFY2(waitUntil([&] { return f.lastWidth() == "1040"; }), f.lastWidth().constData());
        QCOMPARE(quitClient(f.client), 0);
    }
    // Nothing of it in the next run.
    Fixture next;
    QVERIFY(next.startWith(false));
    QVERIFY(waitUntil([&] { return next.lastQuery("/loaded") == "1040,/start"; }));
    QCOMPARE(quitClient(next.client), 0);
}

void TestBrowserKeys::findBarCountsAndClears()
{
    AccessibilityBus bus;
    if (!bus.start(true))
        QFAIL(qPrintable(bus.error()));
    Fixture f;
    bus.applyTo(f.client.environment());
    QVERIFY(f.startWith(false)); // find does not follow the switch
    QVERIFY(!highlighted(f.client.grab()));
    QVERIFY(f.type(QStringLiteral("ctrl+f")));
    // The bar has the keys now: typed text goes there, not to the page.
    const int keys = f.server.count("/key");
    QVERIFY(waitUntil([&] {
        xdo({QStringLiteral("type"), QStringLiteral("hello")});
        return waitUntil([&] { return findCount(bus, f.client.pid()) == "1 of 4"; }, 3000);
    }));
    QCOMPARE(f.server.count("/key"), keys);
    QVERIFY(waitUntil([&] { return highlighted(f.client.grab()); }));
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(waitUntil([&] { return findCount(bus, f.client.pid()) == "2 of 4"; }));
    xdo({QStringLiteral("key"), F3});
    QVERIFY(waitUntil([&] { return findCount(bus, f.client.pid()) == "3 of 4"; }));
    xdo({QStringLiteral("key"), QStringLiteral("shift+Return")});
    QVERIFY(waitUntil([&] { return findCount(bus, f.client.pid()) == "2 of 4"; }));
    // Escape closes the bar and clears the highlights; the page has the keys.
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return findCount(bus, f.client.pid()).isEmpty(); }));
    QVERIFY(waitUntil([&] { return !highlighted(f.client.grab()); }));
    QVERIFY(f.type(QStringLiteral("x")));
    QCOMPARE(quitClient(f.client), 0);
}

void TestBrowserKeys::printKeyAsks_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "C.UTF-8"
                             << "Print";
    // Qt's own dialogs speak the desk's language.
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Drucken";
}

void TestBrowserKeys::printKeyAsks()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    Fixture f;
    f.client.environment().insert(QStringLiteral("LANG"), locale);
    f.client.environment().insert(QStringLiteral("LANGUAGE"), locale.section(u'_', 0, 0));
    QVERIFY(f.startWith(false));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+p")});
    const QString pattern = QLatin1Char('^') + title + QLatin1Char('$');
    const qulonglong dialog = f.client.waitForWindow(pattern);
    QVERIFY(dialog);
    xdo({QStringLiteral("windowactivate"), QString::number(dialog)});
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitUntil([&] { return f.client.windows(pattern).isEmpty(); }));
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestBrowserKeys)
#include "tst_browserkeys.moc"
