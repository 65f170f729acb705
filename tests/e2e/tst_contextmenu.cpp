// Commands picked from a browser's context menu, in the main window and in a
// pop-up window, take effect only when the right-click switch is on; the
// menu speaks the desk's language, as an assistive technology reads it.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

// The labels of the next menu whose item takes the focus, as a screen reader
// hears of it; open runs once the reader listens.
template <typename Open> QStringList menuLabels(const AccessibilityBus &bus, qint64 pid, Open open)
{
    QProcess reader;
    reader.setProcessEnvironment(bus.readerEnvironment());
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KESTRUNE_SOURCE_DIR "/tests/e2e/support/atspi.py"),
                  QStringLiteral("menu"), QString::number(pid)});
    QByteArray out;
    if (!waitUntil([&] { return (out += reader.readAllStandardOutput()).startsWith("ready\n"); }))
        return {};
    open();
    if (!reader.waitForFinished(30000))
        stopProcess(reader);
    out += reader.readAllStandardOutput();
    QStringList labels;
    for (const QJsonValue &v : QJsonDocument::fromJson(out.mid(6)).array())
        labels << v.toString();
    return labels;
}
} // namespace

class TestContextMenu : public QObject
{
    Q_OBJECT
private slots:
    void menuCommandFollowsSwitch_data();
    void menuCommandFollowsSwitch();
    void menuInTheDesksLanguage_data();
    void menuInTheDesksLanguage();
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
    QVERIFY(waitUntil([&] {
        return !(popups = client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup Page$")))
                    .isEmpty();
    }));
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
    QVERIFY(waitUntil([&] {
        return client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup Page$")).isEmpty();
    }));
    QVERIFY(client.running());
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

void TestContextMenu::menuInTheDesksLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("editing"); // Undo, Cut, Copy, Paste
    QTest::newRow("de_DE.UTF-8") << "de_DE.UTF-8"
                                 << QStringList{QStringLiteral("Rückgängig"),
                                                QStringLiteral("Ausschneiden"),
                                                QStringLiteral("Kopieren"),
                                                QStringLiteral("Einfügen")};
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8"
                                 << QStringList{QStringLiteral("Undo"), QStringLiteral("Cut"),
                                                QStringLiteral("Copy"), QStringLiteral("Paste")};
}

void TestContextMenu::menuInTheDesksLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, editing);
    AccessibilityBus bus;
    if (!bus.start(true))
        QFAIL(qPrintable(bus.error()));
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("white", "<input style='position:fixed;left:0;top:0;"
                                                     "width:400px;height:60px;font-size:30px'>"));
    ClientRun client;
    bus.applyTo(client.environment());
    for (const char *other : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        client.environment().remove(QLatin1String(other));
    client.environment().insert(QStringLiteral("LANG"), lang);
    QVERIFY(startShowing(client, server, "/start", "EnableRightClick=1\n"));
    const QPoint field = client.geometry().topLeft() + NormalPageOrigin + QPoint(200, 30);
    clickAt(field);
    const QStringList labels = menuLabels(bus, client.pid(), [&] {
        clickAt(field, 3);
        QTest::qWait(500);
        xdo({QStringLiteral("key"), QStringLiteral("Down")});
    });
    for (const QString &item : editing)
        QVERIFY2(labels.contains(item), qPrintable(labels.join(QLatin1Char('|'))));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QCOMPARE(quitClient(client), 0);
}

QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
