// Keys typed in the page reach the page, navigation and editing keys
// included, with the right-click switch off.
#include "clientrun.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QTest>

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysReachThePage();
};

void TestKeys::keysReachThePage()
{
    LoopbackServer server;
    server.serveHtml(
        "/start",
        colouredPage("white",
                     "<input id=i autofocus>"
                     "<script>let n = 0; addEventListener('keydown', e => fetch('/key?' + (n++) + "
                     "'=' + e.key));"
                     "let v = 0; i.addEventListener('input', () => fetch('/value?' + (v++) + '=' + "
                     "i.value));"
                     "(function focused() { document.hasFocus() && document.activeElement === i"
                     " ? fetch('/focused') : setTimeout(focused, 10); })();"
                     "</script>"));
    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + server.url("/start") + "\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QVERIFY(waitUntil([&] { return server.count("/focused") > 0; }));

    // No click first: once the window manager has activated the window, the
    // page has the focus. The engine drops keys for a moment after its first
    // paint (a bare view does the same), so probe with Control until one arrives.
    QVERIFY(waitUntil([&] {
        return xdo({QStringLiteral("getactivewindow")}).toULongLong() == client.mainWindow();
    }));
    QVERIFY(waitUntil([&] { return server.count("/focused") > 0; }));
    QVERIFY(waitUntil([&] {
        xdo({QStringLiteral("key"), QStringLiteral("ctrl")});
        return waitUntil([&] { return server.count("/key") > 0; }, 300);
    }));
    xdo({QStringLiteral("type"), QStringLiteral("abc")});
    QVERIFY(waitUntil([&] { return server.requestsFor("/value").size() == 3; }));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+x"),
         QStringLiteral("ctrl+v"), QStringLiteral("ctrl+v")});
    // Each report goes on a connection of its own, so they may arrive out of
    // order: the page numbers them, and the one it sent last counts.
    const auto latestValue = [&] {
        QMap<int, QByteArray> ordered;
        for (const SeenRequest &r : server.requestsFor("/value")) {
            const int equals = r.query().indexOf('=');
            ordered.insert(r.query().left(equals).toInt(), r.query().mid(equals + 1));
        }
        return ordered.isEmpty() ? QByteArray() : ordered.last();
    };
    QVERIFY(waitUntil([&] { return latestValue() == "abcabc"; }));
    const QStringList navigation = {QStringLiteral("Tab"),    QStringLiteral("Return"),
                                    QStringLiteral("Escape"), QStringLiteral("Left"),
                                    QStringLiteral("Up"),     QStringLiteral("Right"),
                                    QStringLiteral("Down")};
    for (const QString &key : navigation)
        xdo({QStringLiteral("key"), key});
    const QByteArrayList expected = {"Tab",     "Enter",      "Escape",   "ArrowLeft",
                                     "ArrowUp", "ArrowRight", "ArrowDown"};
    QByteArrayList seen;
    waitUntil([&] {
        seen.clear();
        QMap<int, QByteArray> ordered;
        for (const SeenRequest &r : server.requestsFor("/key")) {
            const QByteArrayList parts = r.query().split('=');
            ordered.insert(parts.value(0).toInt(), parts.value(1));
        }
        seen = ordered.values();
        return seen.endsWith("ArrowDown");
    });
    QCOMPARE(seen.mid(seen.size() - expected.size()), expected);
    QCOMPARE(quitClient(client), 0);
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
