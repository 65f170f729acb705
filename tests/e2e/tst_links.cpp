// Links as a person meets them: the service on 127.0.0.1, another site on
// localhost (a second loopback server). With ServiceHosts set, a link the
// user follows to the other site, and a window the user opens on it, go to
// the desktop's browser (a recording xdg-open) and the window stays on the
// service; redirects, forms and scripts stay in the window. Without the
// key every page stays, and the caption strip names the other site's host,
// read as an assistive technology reads it. A link to another program's
// scheme asks first; mailto: goes to the desktop on a click alone; without
// a click no program starts.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace
{
// The box for a page of the service (127.0.0.1).
const QString SchemeBoxTitle = QStringLiteral("^127\\.0\\.0\\.1$");
const QByteArray Box = "style='position:fixed;left:0;top:0;width:300px;height:100px;display:block'";

struct Fixture : PrivateRun {
    LoopbackServer other;
    QString openedFile; // what the desktop's opener was asked, a line a call

    // Starts on the service's /start holding body; the other site serves /away.
    bool start(const QByteArray &body, const QByteArray &settings = {})
    {
        server.serveHtml("/start", colouredPage("white", body));
        Response bounce;
        bounce.status = 302;
        bounce.extraHeaders << "Location: " + otherUrl("/away");
        server.serve("/bounce", bounce);
        // With a link back to the service where the service's link was.
        other.serveHtml("/away", colouredPage("white", "<a href='" + server.url("/start") + "' " +
                                                           Box + ">back</a>"));
        openedFile = recordDesktopOpeners();
        if (openedFile.isEmpty())
            return false;
        return PrivateRun::start("/start", settings);
    }
    QByteArray otherUrl(const QByteArray &path) const
    {
        return "http://localhost:" + QByteArray::number(other.port()) + path;
    }
    QStringList opened() const
    {
        QFile file(openedFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The client's windows but the main one.
    QList<qulonglong> others() const
    {
        QList<qulonglong> windows = windowsOf(client.pid());
        windows.removeAll(client.mainWindow());
        return windows;
    }
    // The caption strip where the page's host is shown, as on the screen.
    QImage hostPlace() const
    {
        const WindowLayout l =
            windowLayout(Qt::WindowNoState, client.geometry().width(), client.geometry().height());
        return grabScreen(l.pageHost.translated(client.geometry().topLeft()));
    }
};

bool onlyStrip(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != StripColour)
                return false;
    return !image.isNull();
}
} // namespace

class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void linkGoesWhereItBelongs_data();
    void linkGoesWhereItBelongs();
    void stripNamesTheOtherSite();
    void otherSchemeAsksFirst_data();
    void otherSchemeAsksFirst();
};

void TestLinks::linkGoesWhereItBelongs_data()
{
    QTest::addColumn<QByteArray>("body");     // {other}: the other site's /away
    QTest::addColumn<QByteArray>("settings"); // beside DefaultURL
    QTest::addColumn<bool>("click");          // clicked at the box, else left alone
    QTest::addColumn<bool>("toDesktop");      // the desktop is asked, else the client shows it
    QTest::addColumn<QString>("popup"); // the title of the pop-up that shows it; none: the window

    const QByteArray hosts = "ServiceHosts=*.service.test,login.example:1\n";
    const QByteArray link = "<a href='{other}' " + Box + ">go</a>";
    const QByteArray blank = "<a href='{other}' target=_blank " + Box + ">go</a>";
    const QByteArray open =
        "<button id=b " + Box + ">go</button><script>b.onclick = () => open('{other}');</script>";
    QTest::newRow("link") << link << hosts << true << true << QString();
    QTest::newRow("link, target=_blank") << blank << hosts << true << true << QString();
    QTest::newRow("window.open on a click") << open << hosts << true << true << QString();
    QTest::newRow("link to a host the patterns name")
        << link << QByteArray("ServiceHosts=local*\n") << true << false << QString();
    QTest::newRow("link through the service's redirect")
        << QByteArray("<a href='/bounce' " + Box + ">go</a>") << hosts << true << false
        << QString();
    QTest::newRow("form post")
        << "<form method=post action='{other}'><input type=hidden name=a value=1><button " + Box +
               ">go</button></form>"
        << hosts << true << false << QString();
    QTest::newRow("script navigation without a click")
        << QByteArray("<script>setTimeout(() => location = '{other}', 1500);</script>") << hosts
        << false << false << QString();
    QTest::newRow("no ServiceHosts: the link stays")
        << link << QByteArray() << true << false << QString();
    QTest::newRow("no ServiceHosts: target=_blank opens a pop-up, titled with its host")
        << blank << QByteArray() << true << false << QStringLiteral("^localhost - Page$");
}

void TestLinks::linkGoesWhereItBelongs()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, settings);
    QFETCH(bool, click);
    QFETCH(bool, toDesktop);
    QFETCH(QString, popup);

    Fixture f;
    QVERIFY(f.start(body.replace("{other}", f.otherUrl("/away")), settings));
    if (click)
        clickAt(f.page(150, 50));
    const QString away = QString::fromLatin1(f.otherUrl("/away"));
    if (toDesktop) {
        QVERIFY2(waitUntil([&] { return !f.opened().isEmpty(); }), qPrintable(f.client.describe()));
        QTest::qWait(1500);
        QCOMPARE(f.opened(), QStringList{away});
        // Nothing of it in the client: the other site heard nothing, no window opened.
        QCOMPARE(f.other.count("/away"), 0);
        QCOMPARE(f.others(), QList<qulonglong>());
    } else {
        QVERIFY2(waitUntil([&] { return f.other.count("/away") > 0; }),
                 qPrintable(f.client.describe()));
        QTest::qWait(1000);
        QCOMPARE(f.opened(), QStringList());
        QCOMPARE(f.other.count("/away"), 1);
        if (popup.isEmpty()) // in the window itself
            QCOMPARE(f.others(), QList<qulonglong>());
        else
            QVERIFY2(f.client.waitForWindow(popup), qPrintable(f.client.describe()));
    }
    QCOMPARE(f.server.count("/start"), 1);
    QCOMPARE(quitClient(f.client), 0);
}

void TestLinks::stripNamesTheOtherSite()
{
    Fixture f;
    AccessibilityBus bus;
    if (!bus.start(true))
        QFAIL(qPrintable(bus.error()));
    bus.applyTo(f.client.environment());
    QVERIFY(f.start("<a href='" + f.otherUrl("/away") + "' " + Box + ">go</a>"));
    // The service's page: the strip as ever.
    QVERIFY(onlyStrip(f.hostPlace()));
    QVERIFY(waitUntil([&] {
        clickAt(f.page(150, 50));
        return waitUntil([&] { return f.other.count("/presented") > 0; }, 2000);
    }));
    const QString name = QStringLiteral("Not secure: localhost");
    QStringList names;
    QVERIFY2(waitUntil([&] {
                 names = showingAccessibleNames(bus, f.client.pid());
                 return names.contains(name);
             }),
             qPrintable(names.join(u'\n')));
    QVERIFY2(waitUntil([&] { return !onlyStrip(f.hostPlace()); }), "no host in the strip");
    // Back on the service's page the host goes.
    QVERIFY(waitUntil([&] {
        clickAt(f.page(150, 50));
        return waitUntil([&] { return f.server.count("/start") == 2; }, 2000);
    }));
    QVERIFY(waitUntil([&] { return onlyStrip(f.hostPlace()); }));
    QVERIFY(!showingAccessibleNames(bus, f.client.pid()).contains(name));
    QCOMPARE(quitClient(f.client), 0);
}

void TestLinks::otherSchemeAsksFirst_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("answer"); // the key pressed in the box; none: no box
    QTest::addColumn<QStringList>("opened");

    const QByteArray probe = "<a href='web+probe:x' " + Box + ">go</a>";
    const QByteArray mail = "<a href='mailto:someone@service.test' " + Box + ">go</a>";
    QTest::newRow("web+probe: Cancel") << probe << true << "Escape" << QStringList();
    QTest::newRow("web+probe: the quit mark while asked") << probe << true << "x" << QStringList();
    QTest::newRow("web+probe: Open") << probe << true << "alt+o" << QStringList{"web+probe:x"};
    QTest::newRow("web+probe: after registerProtocolHandler, still asked")
        << "<script>navigator.registerProtocolHandler('web+probe', '/handler?%s');</script>" + probe
        << true << "alt+o" << QStringList{"web+probe:x"};
    QTest::newRow("mailto: on a click")
        << mail << true << QString() << QStringList{"mailto:someone@service.test"};
    QTest::newRow("mailto: by a script alone")
        << QByteArray("<script>setTimeout(() => location = 'mailto:someone@service.test', "
                      "1000);</script>")
        << false << QString() << QStringList();
    QTest::newRow("web+probe: by a script alone")
        << QByteArray("<script>setTimeout(() => location = 'web+probe:x', 1000);</script>") << false
        << QString() << QStringList();
}

void TestLinks::otherSchemeAsksFirst()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, click);
    QFETCH(QString, answer);
    QFETCH(QStringList, opened);

    Fixture f;
    QVERIFY(f.start(body));
    if (click)
        clickAt(f.page(150, 50));
    if (!answer.isEmpty()) {
        const qulonglong box = f.client.waitForWindow(SchemeBoxTitle);
        QVERIFY2(box, qPrintable(f.client.describe()));
        QCOMPARE(f.opened(), QStringList());
        if (answer == QLatin1String("x")) {
            // "x" still ends the client, the question answered as Cancel.
            QCOMPARE(quitClient(f.client), 0);
            QCOMPARE(f.opened(), QStringList());
            return;
        }
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
        xdo({QStringLiteral("key"), answer});
        QVERIFY(waitUntil([&] { return f.client.windows(SchemeBoxTitle).isEmpty(); }));
    }
    if (!opened.isEmpty())
        QVERIFY2(waitUntil([&] { return !f.opened().isEmpty(); }), qPrintable(f.client.describe()));
    QTest::qWait(2000);
    QCOMPARE(f.opened(), opened);
    QCOMPARE(f.others(), QList<qulonglong>());
    QCOMPARE(f.server.count("/handler"), 0);
    // The page stays as it was, neither reloaded nor left.
    QCOMPARE(f.server.count("/start"), 1);
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
