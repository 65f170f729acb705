// The main window as an assistive technology meets it: read and driven
// through the AT-SPI registry of a session of the test's own, with pyatspi.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace
{
const QByteArray Heading = "Welcome aboard";

struct Node {
    QString role;
    QString name;
    bool showing = false;
    bool focusable = false;
    QStringList actions;
};

QList<Node> treeOf(const AccessibilityBus &bus, qint64 pid)
{
    QList<Node> tree;
    const QJsonArray nodes = QJsonDocument::fromJson(readAccessibility(bus, {QStringLiteral("tree"),
                                                                             QString::number(pid)}))
                                 .array();
    for (const QJsonValue &v : nodes) {
        const QJsonObject o = v.toObject();
        Node n;
        n.role = o.value(QStringLiteral("role")).toString();
        n.name = o.value(QStringLiteral("name")).toString();
        n.showing = o.value(QStringLiteral("showing")).toBool();
        n.focusable = o.value(QStringLiteral("focusable")).toBool();
        for (const QJsonValue &a : o.value(QStringLiteral("actions")).toArray())
            n.actions << a.toString();
        tree << n;
    }
    return tree;
}

const Node *find(const QList<Node> &tree, const QString &role, const QString &name)
{
    for (const Node &n : tree)
        if (n.role == role && n.name == name)
            return &n;
    return nullptr;
}

bool press(const AccessibilityBus &bus, qint64 pid, const QString &button)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(
            readAccessibility(bus, {QStringLiteral("press"), QString::number(pid), button}))
            .object();
    return reply.value(QStringLiteral("done")).toBool();
}

// The client on a page with a heading, in a session whose accessibility bus
// reports an assistive technology or not.
struct Session {
    AccessibilityBus bus;
    LoopbackServer server;
    ClientRun client;

    bool start(bool assistiveTechnology)
    {
        if (!bus.start(assistiveTechnology)) {
            qWarning("%s", qPrintable(bus.error()));
            return false;
        }
        bus.applyTo(client.environment());
        server.serveHtml("/start", colouredPage("#00ff00", "<h1>" + Heading + "</h1>"));
        return startShowing(client, server, "/start");
    }
    QList<Node> tree() const { return treeOf(bus, client.pid()); }
    // Waits until the tree holds a node of role named name; the tree then.
    bool waitFor(const QString &role, const QString &name, QList<Node> &tree) const
    {
        return waitUntil(
            [&] {
                tree = this->tree();
                return find(tree, role, name) != nullptr;
            },
            30000);
    }
    // The page's heading comes into the tree last.
    bool waitForPage(QList<Node> &tree) const
    {
        return waitFor(QStringLiteral("heading"), QString::fromUtf8(Heading), tree);
    }
    QByteArrayList states() const { return windowStates(client.mainWindow()); }
};
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tree_data();
    void tree();
    void press_data();
    void press();
    void nothingWithoutAssistiveTechnology();

private:
    std::unique_ptr<Session> m_reading;
};

void TestAccessibility::initTestCase()
{
    m_reading = std::make_unique<Session>();
    QVERIFY(m_reading->start(true));
}

void TestAccessibility::cleanupTestCase()
{
    m_reading.reset();
}

void TestAccessibility::tree_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("showing");
    QTest::addColumn<bool>("pressable");

    QTest::newRow("window") << "frame"
                            << "Kestrune" << true << false;
    QTest::newRow("logo") << "image"
                          << "Kestrune" << true << false;
    QTest::newRow("minimize") << "push button"
                              << "Minimize" << true << true;
    QTest::newRow("maximize") << "push button"
                              << "Maximize" << true << true;
    // In a normal window the restore image is there but hidden.
    QTest::newRow("restore") << "push button"
                             << "Restore" << false << true;
    QTest::newRow("quit") << "push button"
                          << "Quit" << true << true;
    QTest::newRow("grip") << "filler"
                          << "Size" << true << false;
    QTest::newRow("page") << "document web"
                          << "Page" << true << false;
    QTest::newRow("heading") << "heading" << QString::fromUtf8(Heading) << true << false;
}

void TestAccessibility::tree()
{
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(bool, showing);
    QFETCH(bool, pressable);

    QList<Node> tree;
    QStringList seen;
    if (!m_reading->waitFor(role, name, tree)) {
        for (const Node &n : std::as_const(tree))
            seen << n.role + QStringLiteral(" \"") + n.name + QLatin1Char('"');
    }
    QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("no %1 named \"%2\" in: %3")
                                            .arg(role, name, seen.join(QStringLiteral(", ")))));
    const Node *node = find(tree, role, name);
    QCOMPARE(node->showing, showing);
    QCOMPARE(node->actions.contains(QStringLiteral("Press")), pressable);
    // Keys stay with the page: no caption control takes the focus.
    if (role != QLatin1String("document web"))
        QVERIFY(!node->focusable);
}

void TestAccessibility::press_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("minimize") << QStringList{QStringLiteral("Minimize")} << "minimized";
    QTest::newRow("maximize") << QStringList{QStringLiteral("Maximize")} << "maximized";
    QTest::newRow("restore") << QStringList{QStringLiteral("Maximize"), QStringLiteral("Restore")}
                             << "normal";
    // A hidden image takes no click, by mouse or otherwise.
    QTest::newRow("hidden restore")
        << QStringList{QStringLiteral("Restore"), QStringLiteral("Maximize")} << "maximized";
    QTest::newRow("quit") << QStringList{QStringLiteral("Quit")} << "ended";
}

void TestAccessibility::press()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, outcome);

    Session s;
    QVERIFY(s.start(true));
    QList<Node> tree;
    QVERIFY2(s.waitForPage(tree), "the page's heading never came into the tree");
    const auto maximized = [&] {
        return s.states().contains("_NET_WM_STATE_MAXIMIZED_VERT");
    };
    for (const QString &button : buttons) {
        QVERIFY2(::press(s.bus, s.client.pid(), button), qPrintable(button));
        // Once the window manager has the window maximized, the tree shows so.
        if (button == QLatin1String("Maximize") && outcome != QLatin1String("maximized")) {
            QVERIFY(waitUntil(maximized));
            QVERIFY(waitUntil([&] {
                const QList<Node> now = s.tree();
                const Node *restore =
                    find(now, QStringLiteral("push button"), QStringLiteral("Restore"));
                const Node *maximize =
                    find(now, QStringLiteral("push button"), QStringLiteral("Maximize"));
                return restore && restore->showing && maximize && !maximize->showing;
            }));
        }
    }

    if (outcome == QLatin1String("ended")) {
        QCOMPARE(s.client.waitForExit(), 0);
    } else if (outcome == QLatin1String("minimized")) {
        QVERIFY(waitUntil([&] { return s.states().contains("_NET_WM_STATE_HIDDEN"); }));
    } else if (outcome == QLatin1String("maximized")) {
        QVERIFY(waitUntil(maximized));
        QVERIFY(s.states().contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
    } else {
        QVERIFY(waitUntil([&] { return !maximized(); }));
        QVERIFY(!s.states().contains("_NET_WM_STATE_HIDDEN"));
    }
    // A minimized window shows no "x" to click; the button is still there.
    if (outcome != QLatin1String("ended")) {
        QVERIFY(::press(s.bus, s.client.pid(), QStringLiteral("Quit")));
        QCOMPARE(s.client.waitForExit(), 0);
    }
}

void TestAccessibility::nothingWithoutAssistiveTechnology()
{
    // The session has the accessibility bus but reports no assistive
    // technology: the client does not join it, and the engine builds no tree
    // of the page.
    Session s;
    QVERIFY(s.start(false));
    const QJsonArray apps =
        QJsonDocument::fromJson(readAccessibility(s.bus, {QStringLiteral("apps")})).array();
    QVERIFY(!apps.contains(QJsonValue(double(s.client.pid()))));
    for (qint64 pid : s.client.processTree())
        QVERIFY2(!commandLine(pid).contains("--force-renderer-accessibility"),
                 commandLine(pid).replace('\0', ' ').constData());
    QCOMPARE(quitClient(s.client), 0);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
