// Desktop notifications as a person meets them: with EnableNotifications the
// start page's origin, and only it, shows its notifications through the
// desktop's notification service (a recorder of the calls on a session bus
// of the test's own) with their title, body and icon, and a click on one
// brings the minimized window back and tells the page. Without a session
// bus there is no service: the page is refused, and the client starts no bus
// of its own, which would outlive it.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>

namespace
{
// Asks to notify; granted, it waits until /go is served, then notifies and
// reports the notification's show and click.
const QByteArray NotifyingPage = colouredPage(
    "#00ff00", "<script>Notification.requestPermission().then(p => {"
               "fetch('/perm?' + p + ',' + location.hostname); if (p != 'granted') return;"
               "const go = () => fetch('/go').then(r => { if (!r.ok) return setTimeout(go, 200);"
               "const n = new Notification('click me', {body: 'the body', icon: '/icon.png'});"
               "n.onshow = () => fetch('/shown'); n.onclick = () => fetch('/clicked'); });"
               "go(); });</script>");

QByteArray iconPng()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(0x23, 0x81, 0xDE));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return png;
}

// The notification service of the test's session: the recorder, and what it
// has recorded.
struct NotificationService {
    AccessibilityBus bus;
    QTemporaryDir dir;
    QProcess recorder;

    bool start()
    {
        if (!bus.start(false)) {
            qWarning("%s", qPrintable(bus.error()));
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        bus.applyTo(env);
        recorder.setProcessEnvironment(env);
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(KESTRUNE_SOURCE_DIR "/tests/e2e/support/notifications.py"), record()});
        return recorder.waitForStarted() &&
               waitUntil([&] { return recorder.readAllStandardOutput().contains("ready"); });
    }
    ~NotificationService() { stopProcess(recorder); }
    QString record() const { return dir.filePath(QStringLiteral("calls.jsonl")); }
    QList<QJsonObject> calls() const
    {
        QList<QJsonObject> found;
        QFile f(record());
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    found << QJsonDocument::fromJson(line).object();
        return found;
    }
};

// The processes below this test that still run. The test is their subreaper,
// so whatever the client started ends up here, however it detached itself.
QStringList runningBelowTest()
{
    QStringList running;
    for (qint64 pid : processTreeOf(QCoreApplication::applicationPid()).mid(1)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The state follows the command's name in parentheses; the dead wait
        // to be reaped.
        const QByteArray line = stat.readAll();
        const QByteArray state = line.mid(line.lastIndexOf(')') + 1).trimmed().left(1);
        if (state != "Z" && state != "X")
            running << QString::fromLocal8Bit(commandLine(pid).replace('\0', ' ').trimmed());
    }
    return running;
}

struct Fixture : PrivateRun {
    NotificationService service;

    // How the client is given the session bus of the test's own.
    enum class Bus { Address, RuntimeFolder, None };

    bool start(const QByteArray &path, bool enabled, Bus bus = Bus::Address)
    {
        if (bus != Bus::None) {
            if (!service.start())
                return false;
            service.bus.applyTo(client.environment());
        }
        if (bus != Bus::Address)
            client.environment().remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (bus == Bus::None && !QFile::remove(home.busSocket()))
            return false;
        server.serveHtml("/start", NotifyingPage);
        server.serveHtml("/elsewhere", colouredPage("#00ff00", "<script>location = 'http://"
                                                               "localhost:' + location.port + "
                                                               "'/start';</script>"));
        server.serve("/icon.png", Response(iconPng(), "image/png"));
        return launch(path, "EnableNotifications=" + QByteArray(enabled ? "1" : "0") + "\n");
    }
    QByteArray permission() const
    {
        const QList<SeenRequest> seen = server.requestsFor("/perm");
        return seen.isEmpty() ? QByteArray() : seen.last().query();
    }
};
} // namespace

Q_DECLARE_METATYPE(Fixture::Bus)

class TestNotifications : public QObject
{
    Q_OBJECT
private slots:
    void startOriginNotifiesAndIsClicked_data();
    void startOriginNotifiesAndIsClicked();
    void refused_data();
    void refused();
    void withoutSessionBus();
};

void TestNotifications::startOriginNotifiesAndIsClicked_data()
{
    QTest::addColumn<Fixture::Bus>("bus");
    QTest::newRow("DBUS_SESSION_BUS_ADDRESS") << Fixture::Bus::Address;
    // As a systemd user session gives it.
    QTest::newRow("XDG_RUNTIME_DIR/bus") << Fixture::Bus::RuntimeFolder;
}

void TestNotifications::startOriginNotifiesAndIsClicked()
{
    QFETCH(Fixture::Bus, bus);
    Fixture f;
    QVERIFY(f.start("/start", true, bus));
    QVERIFY(waitUntil([&] { return !f.permission().isEmpty(); }));
    QCOMPARE(f.permission(), QByteArray("granted,127.0.0.1"));
    // Out of sight, as a window is when a chat's message comes.
    const QRect window = f.client.geometry();
    QVERIFY(waitUntil([&] {
        clickAt(
            window.topLeft() +
            windowLayout(Qt::WindowNoState, window.width(), window.height()).minimizeMark.center());
        return waitUntil(
            [&] { return windowStates(f.client.mainWindow()).contains("_NET_WM_STATE_HIDDEN"); },
            1000);
    }));
    f.server.serveHtml("/go", "go");
    QVERIFY(waitUntil([&] { return f.server.count("/shown") == 1; }));
    QList<QJsonObject> calls;
    QVERIFY(waitUntil([&] { return !(calls = f.service.calls()).isEmpty(); }));
    const QJsonObject shown = calls.first();
    QCOMPARE(shown.value("call").toString(), QStringLiteral("Notify"));
    QCOMPARE(shown.value("app").toString(), QStringLiteral("Kestrune"));
    QCOMPARE(shown.value("summary").toString(), QStringLiteral("click me"));
    QCOMPARE(shown.value("body").toString(), QStringLiteral("the body"));
    // The page's icon, as RGBA pixels.
    QCOMPARE(shown.value("image").toVariant().toList(), QVariantList({16, 16, 16 * 16 * 4}));
    QVERIFY(shown.value("actions").toVariant().toStringList().contains("default"));
    // The recorder clicks it: the page hears it, and the window is back.
    QVERIFY(waitUntil([&] { return f.server.count("/clicked") == 1; }));
    QVERIFY(waitUntil([&] {
        return !windowStates(f.client.mainWindow()).contains("_NET_WM_STATE_HIDDEN") &&
               xdo({QStringLiteral("getactivewindow")}).toULongLong() == f.client.mainWindow();
    }));
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestNotifications::refused_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("EnableNotifications=0")
        << QByteArray("/start") << false << QByteArray("denied,127.0.0.1");
    // The same page from another origin than the start URL's.
    QTest::newRow("another origin")
        << QByteArray("/elsewhere") << true << QByteArray("denied,localhost");
}

void TestNotifications::refused()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, enabled);
    QFETCH(QByteArray, answer);
    Fixture f;
    QVERIFY(f.start(path, enabled));
    QVERIFY(waitUntil([&] { return !f.permission().isEmpty(); }));
    QCOMPARE(f.permission(), answer);
    QTest::qWait(1000);
    QVERIFY(f.service.calls().isEmpty());
    QCOMPARE(quitClient(f.client), 0);
}

// A kiosk session started by xinit: no DBUS_SESSION_BUS_ADDRESS, no bus in
// the runtime folder. libdbus would launch a bus for the asking (dbus-launch
// --autolaunch), which stays with the display and leaves its address in
// ~/.dbus; the client launches none and says once that notifications are off.
void TestNotifications::withoutSessionBus()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch")),
             "dbus-x11's dbus-launch, which libdbus launches a bus with, is needed");
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    const auto reaperOff = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    Fixture f;
    QVERIFY(f.start("/start", true, Fixture::Bus::None));
    QVERIFY(waitForPresented(f.client, f.server));
    QVERIFY(waitUntil([&] { return !f.permission().isEmpty(); }));
    QCOMPARE(quitClient(f.client), 0);
    QStringList running;
    QVERIFY2(waitUntil([&] { return (running = runningBelowTest()).isEmpty(); }, 5000),
             qPrintable(running.join(QLatin1String("; "))));
    QCOMPARE(f.written(), QStringList());
    QCOMPARE(f.permission(), QByteArray("denied,127.0.0.1"));
    QCOMPARE(f.client.standardError(),
             QByteArray("kestrune: no session bus: desktop notifications are off\n"));
    QCOMPARE(f.client.standardOutput(), QByteArray());
}

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
