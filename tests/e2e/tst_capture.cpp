// Camera, microphone and screen as a person meets them, with the engine's
// fake devices: the start page's origin asks where settings.ini switches it
// on, the client's own box names the host and the device, Allow and Block
// (typed) answer it, the answer holds for the run but for the screen; any
// other origin, and whatever is switched off, is refused unasked, and so is
// nothing granted behind the client's back by the engine's fake prompt
// switch. While the pages hold what they were granted, the caption strip
// shows a sign of it left of "_", named for assistive technology.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QTest>

namespace
{
const QByteArray FakeDevices = "--use-fake-device-for-media-stream";
const QByteArray FakePrompt = "--use-fake-ui-for-media-stream";
const QByteArray AllOn = "EnableCamera=1\nEnableMicrophone=1\nEnableScreenSharing=1\n";

// On each click asks for what its query names (camera, microphone, both,
// screen) and reports the outcome to its own server as /result?WHAT=OUTCOME:
// granted, only-KINDS where it got less than it asked for, refused, or
// another error's name. Keys: c, m, b and d ask for the camera, the
// microphone, both or the screen (display) from then on; s stops every track
// it holds, l reports whether every track it holds is live, p moves to
// another address within the document (history), n loads the page again as
// another document, o loads the page of another origin its query names
// (away).
QByteArray askingPage(const QByteArray &colour = "white")
{
    return colouredPage(
        colour,
        "<script>let what = new URLSearchParams(location.search).get('what');"
        "const held = [];"
        "function report(r) { fetch('/result?' + what + '=' + r); }"
        // A refusal by the client: NotAllowedError, AbortError from Chromium
        // 140 (Debian testing) on.
        "function refused(e) { return e.name == 'NotAllowedError' || e.name == 'AbortError'; }"
        "addEventListener('click', () => {"
        "  const md = navigator.mediaDevices;"
        "  const p = what == 'screen' ? md.getDisplayMedia({video: true})"
        "    : md.getUserMedia({video: what != 'microphone', audio: what != 'camera'});"
        "  const wanted = what == 'screen' || what == 'camera' ? ['video']"
        "    : what == 'microphone' ? ['audio'] : ['audio', 'video'];"
        "  const got = s => [...new Set(s.getTracks().map(t => t.kind))].sort().join();"
        "  p.then(s => { held.push(s);"
        "                report(got(s) == wanted.join() ? 'granted' : 'only-' + got(s)); },"
        "         e => report(refused(e) ? 'refused' : e.name)); });"
        "const keys = {c: 'camera', m: 'microphone', b: 'both', d: 'screen'};"
        "addEventListener('keydown', e => {"
        "  if (keys[e.key]) { what = keys[e.key]; fetch('/asking?' + what); }"
        "  if (e.key == 's') {"
        "    held.forEach(s => s.getTracks().forEach(t => t.stop())); report('stopped'); }"
        "  if (e.key == 'p') { history.pushState({}, '', location.search + '&moved');"
        "    fetch('/moved'); }"
        "  if (e.key == 'l') report('live-' + held.every("
        "    s => s.getTracks().every(t => t.readyState == 'live')));"
        "  if (e.key == 'n') location.search = '?what=' + what + '&again&away=' +"
        "    encodeURIComponent(new URLSearchParams(location.search).get('away'));"
        "  if (e.key == 'o') location.href = new URLSearchParams(location.search).get('away');"
        "});"
        "</script>");
}

QString question(const QString &what)
{
    if (what == QLatin1String("screen"))
        return QStringLiteral("wants to share your screen");
    if (what == QLatin1String("both"))
        return QStringLiteral("wants to use your camera and microphone");
    return QStringLiteral("wants to use your ") + what;
}

struct Fixture : PrivateRun {
    Fixture() { server.serveHtml("/call", askingPage()); }
    void flags(const QByteArray &engineFlags)
    {
        client.environment().insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                                    QString::fromLatin1(engineFlags));
    }
    // The box's title for what, asked by this server's origin.
    QString boxTitle(const QString &what) const
    {
        return QStringLiteral("^127\\.0\\.0\\.1:%1 %2$").arg(server.port()).arg(question(what));
    }
    // The outcome of the last request the page reported, once one more came.
    QByteArray resultAfter(int before)
    {
        if (!waitUntil([&] { return server.count("/result") > before; }))
            return "(none)";
        return server.requestsFor("/result").last().query();
    }
    // Clicks the page until its box for what appears; the box, or 0.
    qulonglong askUntilBox(const QString &what)
    {
        return clickUntilWindow(client, page(500, 300), boxTitle(what));
    }
    // Answers the box by its keys, as a person does: Alt+A allows, Alt+B blocks.
    bool answer(qulonglong box, bool allow)
    {
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
        xdo({QStringLiteral("key"), allow ? QStringLiteral("alt+a") : QStringLiteral("alt+b")});
        return waitUntil([&] { return !windowsOf(client.pid()).contains(box); });
    }
    // What the strip shows where the sign lies, for glyphs pictures.
    QImage signArea(int glyphs) const
    {
        const QRect window = client.geometry();
        return grabScreen(captureSignRect(window.width(), glyphs).translated(window.topLeft()));
    }
};

// Whether the picture holds anything but the strip's blue.
bool showsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != StripColour)
                return true;
    return false;
}
} // namespace

class TestCapture : public QObject
{
    Q_OBJECT
private slots:
    void asked_data();
    void asked();
    void askedOncePerRun();
    void otherOriginRefused();
    void signWhileHeld();
};

void TestCapture::asked_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("engineFlags");
    QTest::addColumn<int>("answer"); // 1 Allow, 0 Block, -1 no box at all, 2 "x" while asked
    QTest::addColumn<QByteArray>("outcome");
    QTest::newRow("camera allowed")
        << "camera" << AllOn << FakeDevices << 1 << QByteArray("granted");
    QTest::newRow("microphone blocked")
        << "microphone" << AllOn << FakeDevices << 0 << QByteArray("refused");
    QTest::newRow("camera and microphone allowed, the fake prompt switch given")
        << "both" << AllOn << FakeDevices + ' ' + FakePrompt << 1 << QByteArray("granted");
    QTest::newRow("blocked, the fake prompt switch given")
        << "camera" << AllOn << FakePrompt + ' ' + FakeDevices << 0 << QByteArray("refused");
    QTest::newRow("the quit mark while the box is open")
        << "camera" << AllOn << FakeDevices << 2 << QByteArray();
    QTest::newRow("screen allowed")
        << "screen" << AllOn << FakeDevices << 1 << QByteArray("granted");
    QTest::newRow("screen blocked")
        << "screen" << AllOn << FakeDevices << 0 << QByteArray("refused");
    QTest::newRow("camera switched off: refused unasked")
        << "camera" << QByteArray("EnableMicrophone=1\nEnableScreenSharing=1\n") << FakeDevices
        << -1 << QByteArray("refused");
    QTest::newRow("both, the microphone switched off: refused unasked")
        << "both" << QByteArray("EnableCamera=1\n") << FakeDevices << -1 << QByteArray("refused");
    QTest::newRow("switched off, the fake prompt switch given: refused unasked")
        << "microphone" << QByteArray() << FakePrompt + ' ' + FakeDevices << -1
        << QByteArray("refused");
    QTest::newRow("screen switched off: refused unasked")
        << "screen" << QByteArray("EnableCamera=1\nEnableMicrophone=1\n") << FakeDevices << -1
        << QByteArray("refused");
}

void TestCapture::asked()
{
    QFETCH(QString, what);
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, engineFlags);
    QFETCH(int, answer);
    QFETCH(QByteArray, outcome);

    Fixture f;
    f.flags(engineFlags);
    QVERIFY(f.start("/call?what=" + what.toLatin1(), settings));
    if (answer < 0) {
        QVERIFY(f.clickUntil(f.page(500, 300), "/result"));
        QCOMPARE(f.server.requestsFor("/result").last().query(), what.toLatin1() + '=' + outcome);
        QVERIFY(f.client.windows(f.boxTitle(what)).isEmpty());
    } else {
        const qulonglong box = f.askUntilBox(what);
        QVERIFY2(box, qPrintable(f.client.describe()));
        // Over its window; nothing answered while it is open.
        QVERIFY(f.client.geometry().contains(windowGeometry(box).center()));
        QCOMPARE(f.server.count("/result"), 0);
        if (answer == 2) {
            // "x" still ends the client, the question refused on the way.
            QCOMPARE(quitClient(f.client), 0);
        } else {
            QVERIFY(f.answer(box, answer == 1));
            QCOMPARE(f.resultAfter(0), what.toLatin1() + '=' + outcome);
        }
    }
    if (answer != 2)
        QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardOutput(), QByteArray());
    // The fake prompt switch is left out, and said so.
    const QByteArray said =
        engineFlags.contains(FakePrompt)
            ? "kestrune: QTWEBENGINE_CHROMIUM_FLAGS: " + FakePrompt +
                  " left out: the client asks for camera, microphone and screen itself\n"
            : QByteArray();
    QCOMPARE(f.client.standardError(), said);
    // The sound library's runtime folder, made once a microphone is opened: a
    // desk's session has it already, in its runtime folder that ends with it.
    QStringList written = f.written();
    if (outcome == "granted" &&
        (what == QLatin1String("both") || what == QLatin1String("microphone")))
        written.removeAll(QStringLiteral("+ XDG_RUNTIME_DIR/pulse (folder)"));
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
}

void TestCapture::askedOncePerRun()
{
    Fixture f;
    f.flags(FakeDevices);
    QVERIFY(f.start("/call?what=camera", AllOn));
    const auto askedAndAnswered = [&](const char *what, bool allow, const QByteArray &outcome) {
        const int before = f.server.count("/result");
        const qulonglong box = f.askUntilBox(QLatin1String(what));
        return box && f.answer(box, allow) &&
               f.resultAfter(before) == QByteArray(what) + '=' + outcome;
    };
    // What the page reports of a click's request, or "(asked)" for a box.
    const auto unasked = [&](const char *what) {
        const int before = f.server.count("/result");
        QByteArray outcome;
        waitUntil([&] {
            clickAt(f.page(500, 300));
            return waitUntil(
                [&] {
                    if (!f.client.windows(f.boxTitle(QLatin1String(what))).isEmpty())
                        outcome = "(asked)";
                    else if (f.server.count("/result") > before)
                        outcome = f.server.requestsFor("/result").last().query();
                    return !outcome.isEmpty();
                },
                1000);
        });
        return outcome;
    };
    const auto nowAsking = [&](const char *key) {
        const int before = f.server.count("/asking");
        xdo({QStringLiteral("key"), QLatin1String(key)});
        return waitUntil([&] { return f.server.count("/asking") > before; });
    };
    QVERIFY2(askedAndAnswered("camera", true, "granted"), qPrintable(f.client.describe()));
    QCOMPARE(unasked("camera"), QByteArray("camera=granted"));
    QVERIFY(nowAsking("m"));
    QVERIFY(askedAndAnswered("microphone", false, "refused"));
    QCOMPARE(unasked("microphone"), QByteArray("microphone=refused"));
    // Both at once: the microphone's Block holds for them. From Qt 6.9 on
    // (seen with 6.11) the engine answers each device for the frame itself,
    // from the client's answers: the camera alone.
    QVERIFY(nowAsking("b"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    QCOMPARE(unasked("both"), QByteArray("both=only-video"));
#else
    QCOMPARE(unasked("both"), QByteArray("both=refused"));
#endif
    // The screen is asked each time.
    QVERIFY(nowAsking("d"));
    QVERIFY(askedAndAnswered("screen", true, "granted"));
    QVERIFY(askedAndAnswered("screen", false, "refused"));
    QCOMPARE(quitClient(f.client), 0);
}

void TestCapture::otherOriginRefused()
{
    // The start page's origin holds a frame of another origin (another port
    // of 127.0.0.1), which it lets ask.
    Fixture f;
    f.flags(FakeDevices);
    LoopbackServer other;
    other.serveHtml("/call", askingPage("rgb(0,160,0)"));
    f.server.serveHtml(
        "/start", colouredPage("white", "<iframe allow='camera; microphone; display-capture' "
                                        "style='position:fixed;left:0;top:0;width:100%;height:100%;"
                                        "border:0' src='" +
                                            other.url("/call?what=camera") + "'></iframe>"));
    QVERIFY(f.start("/start", AllOn));
    QVERIFY(waitUntil([&] { return other.count("/presented") > 0; }));
    QVERIFY(waitUntil([&] {
        clickAt(f.page(500, 300));
        return waitUntil([&] { return other.count("/result") > 0; }, 1000);
    }));
    QCOMPARE(other.requestsFor("/result").last().query(), QByteArray("camera=refused"));
    QCOMPARE(windowsOf(f.client.pid()), QList<qulonglong>{f.client.mainWindow()});
    QCOMPARE(quitClient(f.client), 0);
}

void TestCapture::signWhileHeld()
{
    Fixture f;
    AccessibilityBus bus;
    if (!bus.start(true))
        QFAIL(qPrintable(bus.error()));
    bus.applyTo(f.client.environment());
    f.flags(FakeDevices);
    LoopbackServer other;
    other.serveHtml("/away", colouredPage("white"));
    QVERIFY(f.start("/call?what=both&away=" + QUrl::toPercentEncoding(other.url("/away")), AllOn));
    QVERIFY(!showsSomething(f.signArea(3)));
    qulonglong box = f.askUntilBox(QStringLiteral("both"));
    QVERIFY2(box, qPrintable(f.client.describe()));
    QVERIFY(f.answer(box, true));
    QCOMPARE(f.resultAfter(0), QByteArray("both=granted"));
    // Left of "_", a picture for each, named for what it shows.
    QVERIFY(waitUntil([&] { return showsSomething(f.signArea(2)); }));
    QStringList names;
    const auto named = [&](const QString &name) {
        return waitUntil([&] {
            names = showingAccessibleNames(bus, f.client.pid());
            return names.contains(name);
        });
    };
    QVERIFY2(named(QStringLiteral("Camera and microphone in use")), qPrintable(names.join(u'\n')));
    // The screen as well: a third picture, further left.
    xdo({QStringLiteral("key"), QStringLiteral("d")});
    QVERIFY(waitUntil([&] { return f.server.count("/asking") > 0; }));
    box = f.askUntilBox(QStringLiteral("screen"));
    QVERIFY2(box, qPrintable(f.client.describe()));
    QVERIFY(f.answer(box, true));
    QCOMPARE(f.resultAfter(1), QByteArray("screen=granted"));
    const QImage three = f.signArea(3);
    QVERIFY(showsSomething(three.copy(0, 0, CaptureGlyphSize.width(), three.height())));
    QVERIFY2(named(QStringLiteral("Camera and microphone in use, screen shared")),
             qPrintable(names.join(u'\n')));
    // What was granted goes on being captured.
    QTest::qWait(1000);
    xdo({QStringLiteral("key"), QStringLiteral("l")});
    QCOMPARE(f.resultAfter(2), QByteArray("screen=live-true"));
    // The engine tells nothing of the page stopping its tracks, and a new
    // address within the document is the same document: the sign stays.
    xdo({QStringLiteral("key"), QStringLiteral("s")});
    QCOMPARE(f.resultAfter(3), QByteArray("screen=stopped"));
    xdo({QStringLiteral("key"), QStringLiteral("p")});
    QVERIFY(waitUntil([&] { return f.server.count("/moved") > 0; }));
    QTest::qWait(500);
    QVERIFY(showsSomething(f.signArea(3)));
    // Another document ends what the earlier one held: the sign goes; but
    // where the engine would grant the frame's next request unasked, it
    // stays until the page leaves the origin.
    xdo({QStringLiteral("key"), QStringLiteral("b")});
    QVERIFY(waitUntil([&] { return f.server.count("/asking") > 1; }));
    xdo({QStringLiteral("key"), QStringLiteral("n")});
    QVERIFY(waitUntil([&] { return f.server.count("/presented") > 1; }));
    const auto signGone = [&] {
        return waitUntil([&] {
            names = showingAccessibleNames(bus, f.client.pid());
            return !showsSomething(f.signArea(3)) &&
                   !names.join(u'\n').contains(QStringLiteral("in use"));
        });
    };
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    QTest::qWait(1000);
    QVERIFY(showsSomething(f.signArea(2)));
#else
    QVERIFY2(signGone(), qPrintable(names.join(u'\n')));
#endif
    // Granted again by the answer kept for the run, unasked: the sign.
    QVERIFY(f.clickUntil(f.page(500, 300), "/result"));
    QCOMPARE(f.server.requestsFor("/result").last().query(), QByteArray("both=granted"));
    QVERIFY(waitUntil([&] { return showsSomething(f.signArea(2)); }));
    QVERIFY2(named(QStringLiteral("Camera and microphone in use")), qPrintable(names.join(u'\n')));
    // Another origin: the sign goes.
    xdo({QStringLiteral("key"), QStringLiteral("o")});
    QVERIFY(waitUntil([&] { return other.count("/presented") > 0; }));
    QVERIFY2(signGone(), qPrintable(names.join(u'\n')));
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
