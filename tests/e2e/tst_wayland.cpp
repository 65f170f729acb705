// The main window on Wayland compositors of the test's own: no decoration of
// its own nor the compositor's, moving by the strip and sizing by the grip
// (the compositor's own, for the left button only) on weston and sway,
// maximizing and restoring and minimizing on weston, a close request refused,
// and the quit mark ending the client. Weston's scene graph and sway's tree
// tell where the window lies; their screenshots what the output shows.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"
#include "privatewayland.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
const QRgb Blue = StripColour;
const QRgb Green = qRgb(0, 255, 0);
const QRgb Background = qRgb(0x30, 0x40, 0x50); // the compositor's, see PrivateWayland
const QSize Output(1600, 1000);
const QSize Normal(1050, 675);

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A move of a window towards the output's middle, wherever weston put it.
QPoint towardsMiddle(const QRect &window)
{
    const QPoint away = window.center() - QRect(QPoint(0, 0), Output).center();
    return QPoint(away.x() > 0 ? -150 : 150, away.y() > 0 ? -100 : 100);
}

// By pixels of a screenshot: the window's own content from its very edges
// (no title bar or frame above or beside it, drawn by the client or the
// compositor), the background right outside it.
QString frameProblem(const QImage &shot, const QRect &window)
{
    QStringList problems;
    auto expect = [&](const QPoint &p, QRgb colour) {
        if (!shot.rect().contains(p))
            return;
        if (shot.pixel(p) != colour)
            problems << QStringLiteral("pixel %1,%2 is %3")
                            .arg(p.x())
                            .arg(p.y())
                            .arg(shot.pixel(p), 0, 16);
    };
    const QPoint o = window.topLeft();
    expect(o + QPoint(window.width() / 2, 0), Blue);
    expect(o + QPoint(0, window.height() / 2), Blue);
    expect(o + QPoint(window.width() - 1, window.height() / 2), Blue);
    expect(o + QPoint(window.width() / 2, window.height() - 1), Blue);
    expect(o + NormalPageOrigin, Green);
    expect(o + QPoint(window.width() - 6, window.height() - 5), Green);
    expect(o + QPoint(window.width() / 2, -1), Background);
    expect(o + QPoint(-1, window.height() / 2), Background);
    expect(o + QPoint(window.width(), window.height() / 2), Background);
    expect(o + QPoint(window.width() / 2, window.height()), Background);
    if (!problems.isEmpty() && qEnvironmentVariableIsSet("KESTRUNE_SHOT"))
        shot.save(qEnvironmentVariable("KESTRUNE_SHOT"));
    return problems.join(QStringLiteral("; "));
}
// The page is a green field that reports presses and, while it runs, that
// it is alive.
struct Fixture : PrivateRun {
    PrivateWayland wayland;
    QTemporaryDir tapDir;
    // The client ends before its compositor does.
    ~Fixture() { client.stop(); }

    bool start(PrivateWayland::Compositor compositor)
    {
        if (!wayland.start(compositor, Output)) {
            qWarning("%s", qPrintable(wayland.error()));
            return false;
        }
        wayland.useFor(client.environment());
        client.environment().insert(QStringLiteral("LD_PRELOAD"),
                                    QStringLiteral(KESTRUNE_MESSAGE_TAP));
        client.environment().insert(QStringLiteral("KESTRUNE_MESSAGE_TAP"), tapFile());
        server.serveHtml("/start",
                         colouredPage("#00ff00", "<script>addEventListener('mousedown', e => "
                                                 "fetch('/down?' + e.clientX + ',' + e.clientY));"
                                                 "setInterval(() => fetch('/alive'), 250);"
                                                 "</script>"));
        client.writeSettings("[Browser]\nDefaultURL=" + server.url("/start") + "\n");
        return client.start() && waitUntil([&] { return server.count("/painted") > 0; }, 30000) &&
               waitUntil([&] { return !geometry().isNull() || !client.running(); }, 15000) &&
               client.running();
    }
    // Whether the pointer reaches the page: a click in it comes through. A
    // window just shown may not take input yet (Qt 6.8 on weston 14), and a
    // gesture then would find nobody. The presses it took are counted.
    bool takesPointer()
    {
        const bool taken = waitUntil([&] {
            const QRect r = geometry();
            wayland.click(r.topLeft() + QPoint(r.width() / 2, r.height() / 2));
            return waitUntil([&] { return server.count("/down") > 0; }, 500);
        });
        pagePresses = server.count("/down");
        return taken;
    }
    int pagePresses = 0;
    QString tapFile() const { return tapDir.filePath(QStringLiteral("messages")); }
    // The warnings Qt gave the client, those on asking of the window system
    // what it cannot do among them.
    QByteArray warnings() const
    {
        QFile f(tapFile());
        if (!f.open(QIODevice::ReadOnly))
            return "no message tap";
        QByteArray found;
        static const QRegularExpression noGpu(
            QStringLiteral("Vulkan|EGL:|DRM render node|GPUInfo"));
        for (const QByteArray &line : f.readAll().split('\n'))
            if ((line.startsWith("warning:") || line.startsWith("critical:")) &&
                // Qt 6.11's graphics set-up telling that this machine has no GPU.
                !noGpu.match(QString::fromUtf8(line)).hasMatch())
                found += line + '\n';
        return found;
    }
    QRect geometry() const { return wayland.windowOf(client.pid()); }
    QPoint at(int x, int y) const { return geometry().topLeft() + QPoint(x, y); }
    // Waits until the window lies at rect and the output shows its strip there.
    bool settlesAt(const QRect &rect)
    {
        return waitUntil([&] { return geometry() == rect; }, 10000) &&
               waitUntil(
                   [&] {
                       return wayland.screenshot().pixel(rect.center().x(), rect.top() + 20) ==
                              Blue;
                   },
                   10000);
    }
    // Waits until a screenshot shows the window at rect, alone; the problem
    // left, if any.
    QString frameShownAt(const QRect &rect)
    {
        QString problem;
        waitUntil([&] { return (problem = frameProblem(wayland.screenshot(), rect)).isEmpty(); },
                  10000);
        return problem;
    }
    // Clicks "x"; the exit code.
    int quit()
    {
        wayland.click(quitMarkCentre(geometry()));
        return client.waitForExit(30000);
    }
};

} // namespace

// Started on a compositor whose pointer the test drives, once the client
// takes the pointer.
#define START_TAKING_POINTER(f, compositor)                                                        \
    do {                                                                                           \
        QVERIFY(f.start(compositor));                                                              \
        QVERIFY2(f.takesPointer(), "no click reached the page");                                   \
    } while (false)

Q_DECLARE_METATYPE(PrivateWayland::Compositor)

namespace
{
void addCompositorColumn()
{
    QTest::addColumn<PrivateWayland::Compositor>("compositor");
}
const char *compositorName(PrivateWayland::Compositor c)
{
    return c == PrivateWayland::Compositor::Sway ? "sway" : "weston in an X server";
}
} // namespace

class TestWayland : public QObject
{
    Q_OBJECT
private slots:
    void firstShow_data();
    void firstShow();
    void moveByStrip_data();
    void moveByStrip();
    void sizeByGrip_data();
    void sizeByGrip();
    void maximizeAndRestore_data();
    void maximizeAndRestore();
    void minimize();
    void closeRequestRefused();
};

void TestWayland::firstShow_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("weston, headless") << false;
    QTest::newRow("weston in an X server") << true;
}

void TestWayland::firstShow()
{
    QFETCH(bool, nested);
    Fixture f;
    QVERIFY(f.start(nested ? PrivateWayland::Compositor::WestonOnX
                           : PrivateWayland::Compositor::Weston));
    // Weston places it where it likes, wholly on the output, at its own size.
    const QRect window = f.geometry();
    QCOMPARE(window.size(), Normal);
    QVERIFY2(QRect(QPoint(0, 0), Output).contains(window), qPrintable(describe(window)));
    QCOMPARE(f.frameShownAt(window), QString());
    if (nested) {
        QVERIFY2(f.takesPointer(), "no click reached the page");
        QCOMPARE(f.quit(), 0);
    }
    QCOMPARE(f.warnings(), QByteArray());
}

void TestWayland::moveByStrip_data()
{
    addCompositorColumn();
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    for (const auto c : {PrivateWayland::Compositor::WestonOnX, PrivateWayland::Compositor::Sway}) {
        QTest::addRow("left, %s", compositorName(c)) << c << 1 << true;
        // A client cannot place its window here, and the compositor moves it
        // for the left button only.
        QTest::addRow("right, %s", compositorName(c)) << c << 3 << false;
        QTest::addRow("middle, %s", compositorName(c)) << c << 2 << false;
    }
}

void TestWayland::moveByStrip()
{
    QFETCH(PrivateWayland::Compositor, compositor);
    QFETCH(int, button);
    QFETCH(bool, moves);
    Fixture f;
    START_TAKING_POINTER(f, compositor);
    const QRect before = f.geometry();
    const QPoint by = towardsMiddle(before);
    f.wayland.drag(f.at(500, 15), by, button);
    const QRect expected = moves ? before.translated(f.wayland.followedBy(by)) : before;
    if (!moves)
        QTest::qWait(500);
    QVERIFY2(f.settlesAt(expected), qPrintable(describe(f.geometry())));

    // Nothing holds the pointer: a click in the page reaches it.
    QVERIFY(waitUntil([&] {
        f.wayland.click(expected.topLeft() + QPoint(200, 150));
        return waitUntil([&] { return f.server.count("/down") > f.pagePresses; }, 500);
    }));
    QCOMPARE(f.server.requestsFor("/down").at(f.pagePresses).query(), "195,117");
    // And a left drag after it moves the window.
    const QPoint back = towardsMiddle(expected);
    f.wayland.drag(f.at(300, 15), back);
    QVERIFY2(f.settlesAt(expected.translated(f.wayland.followedBy(back))),
             qPrintable(describe(f.geometry())));
    QCOMPARE(f.quit(), 0);
    QCOMPARE(f.warnings(), QByteArray());
}

void TestWayland::sizeByGrip_data()
{
    addCompositorColumn();
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("sizes");
    for (const auto c : {PrivateWayland::Compositor::WestonOnX, PrivateWayland::Compositor::Sway}) {
        QTest::addRow("left, %s", compositorName(c)) << c << 1 << true;
        QTest::addRow("right, %s", compositorName(c)) << c << 3 << false;
    }
}

void TestWayland::sizeByGrip()
{
    QFETCH(PrivateWayland::Compositor, compositor);
    QFETCH(int, button);
    QFETCH(bool, sizes);
    Fixture f;
    START_TAKING_POINTER(f, compositor);
    const QRect before = f.geometry();
    auto grownBy = [&](const QPoint &by) {
        const QPoint followed = f.wayland.followedBy(by);
        return QSize(followed.x(), followed.y());
    };
    // Smaller first: the grip may lie at the output's edge.
    const QPoint smaller(-300, -200);
    f.wayland.drag(f.at(Normal.width() - 2, Normal.height() - 2), smaller, button);
    QRect expected = before;
    if (sizes)
        expected.setSize(before.size() + grownBy(smaller));
    else
        QTest::qWait(500);
    QVERIFY2(f.settlesAt(expected), qPrintable(describe(f.geometry())));
    QCOMPARE(f.frameShownAt(expected), QString());

    const QPoint larger(200, 120);
    f.wayland.drag(expected.bottomRight() - QPoint(1, 1), larger, button);
    if (sizes)
        expected.setSize(expected.size() + grownBy(larger));
    else
        QTest::qWait(500);
    QVERIFY2(f.settlesAt(expected), qPrintable(describe(f.geometry())));
    QCOMPARE(f.frameShownAt(expected), QString());
    QCOMPARE(f.server.count("/down"), f.pagePresses); // the page saw nothing of it
    QCOMPARE(f.quit(), 0);
    QCOMPARE(f.warnings(), QByteArray());
}

void TestWayland::maximizeAndRestore_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("image") << false;
    QTest::newRow("double-click on the strip") << true;
}

void TestWayland::maximizeAndRestore()
{
    QFETCH(bool, byDoubleClick);
    Fixture f;
    // Sway has no maximized state.
    START_TAKING_POINTER(f, PrivateWayland::Compositor::WestonOnX);
    const QRect normal = f.geometry();
    auto toggle = [&](const QPoint &imageCentre) {
        if (byDoubleClick)
            f.wayland.click(f.at(500, 15), 1, 2);
        else
            f.wayland.click(imageCentre);
    };
    toggle(f.at(Normal.width() - 38 + 5, 13 + 4));
    const QRect whole(QPoint(0, 0), Output);
    QVERIFY2(f.settlesAt(whole), qPrintable(describe(f.geometry())));
    // The layout of a maximized window: the browser from edge to edge.
    QVERIFY(waitUntil([&] {
        const QImage shot = f.wayland.screenshot();
        return shot.pixel(0, 33) == Green && shot.pixel(Output.width() - 1, 33) == Green &&
               shot.pixel(0, 32) == Blue;
    }));

    toggle(f.at(Output.width() - 33, 17));
    QVERIFY2(f.settlesAt(normal), qPrintable(describe(f.geometry())));
    QCOMPARE(f.frameShownAt(normal), QString());
    QCOMPARE(f.quit(), 0);
    QCOMPARE(f.warnings(), QByteArray());
}

void TestWayland::minimize()
{
    Fixture f;
    // Sway has no minimized state.
    START_TAKING_POINTER(f, PrivateWayland::Compositor::WestonOnX);
    const QRect normal = f.geometry();
    f.wayland.click(f.at(Normal.width() - 59 + 5, 2 + 11));
    // Weston takes a minimized window off its layers; the client goes on.
    QVERIFY(waitUntil([&] { return f.geometry().isNull(); }));
    QVERIFY(waitUntil([&] { return f.wayland.screenshot().pixel(normal.center()) == Background; }));
    const int alive = f.server.count("/alive");
    QVERIFY(waitUntil([&] { return f.server.count("/alive") > alive + 4; }));
    QVERIFY(f.client.running());
    // Ended as a desktop session ends it.
    ::kill(pid_t(f.client.pid()), SIGTERM);
    QCOMPARE(f.client.waitForExit(30000), 0);
    QCOMPARE(f.warnings(), QByteArray());
}

void TestWayland::closeRequestRefused()
{
    Fixture f;
    QVERIFY(f.start(PrivateWayland::Compositor::Sway));
    // Floating, where sway placed it.
    const QRect window = f.geometry();
    QVERIFY2(QRect(QPoint(0, 0), Output).contains(window), qPrintable(describe(window)));
    auto requestClose = [&](qint64 pid) {
        return f.wayland.swaymsg({QStringLiteral("[pid=%1]").arg(pid), QStringLiteral("kill")});
    };
    QByteArray answer = requestClose(f.client.pid());
    QVERIFY2(answer.contains("\"success\": true"), answer.constData());
    // The page goes on running for a good while after the request.
    int alive = f.server.count("/alive");
    QVERIFY(waitUntil([&] { return f.server.count("/alive") > alive + 8; }));
    QVERIFY(f.client.running());
    QCOMPARE(f.geometry(), window);

    // The same request ends an ordinary client there.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    f.wayland.useFor(env);
    other.setProcessEnvironment(env);
    other.start(QStringLiteral("weston-flower"), {});
    QVERIFY(other.waitForStarted());
    QVERIFY(waitUntil([&] { return !f.wayland.windowOf(other.processId()).isNull(); }));
    answer = requestClose(other.processId());
    QVERIFY2(answer.contains("\"success\": true"), answer.constData());
    QVERIFY(waitUntil([&] { return other.state() == QProcess::NotRunning; }));
    alive = f.server.count("/alive");
    QVERIFY(waitUntil([&] { return f.server.count("/alive") > alive + 4; }));
    QVERIFY(f.client.running());

    // Ended as a desktop session ends it.
    ::kill(pid_t(f.client.pid()), SIGTERM);
    QCOMPARE(f.client.waitForExit(30000), 0);
    QCOMPARE(f.warnings(), QByteArray());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
