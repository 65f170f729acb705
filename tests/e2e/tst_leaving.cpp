// Nothing lost, nothing trapped: "x" and a pop-up's close ask a page with
// unsaved work before it goes, over the window that holds it, brought to the
// front; "Stay" keeps the work; a page without any goes at once, and so does
// every page when the session ends. A reload asks as a reload. A page's
// dialogs never hold the window, and a page that keeps opening them can be
// stopped.
#include "pages.h"
#include "privaterun.h"

#include <QRegularExpression>
#include <QTest>

#include <csignal>

namespace
{
const QString LeavePrompt = QStringLiteral("^Leave 127\\.0\\.0\\.1:[0-9]+\\?$");
const QString PageSays = QStringLiteral("^127\\.0\\.0\\.1:[0-9]+ says$");
const QString ReloadPrompt = QStringLiteral("^Reload 127\\.0\\.0\\.1:[0-9]+\\?$");

// A text area (top-left, 400 x 200) that tells the server what it holds, and
// a button (below it) that opens a pop-up of the same kind.
QByteArray workPage(bool asksToStay, const QByteArray &popupPath = "/popup")
{
    return colouredPage(
        "white",
        "<textarea id=t style='position:fixed;left:0;top:0;width:400px;height:200px'></textarea>"
        "<button id=o style='position:fixed;left:0;top:250px;width:300px;height:100px'>open"
        "</button><script>" +
            QByteArray(asksToStay ? "addEventListener('beforeunload', e => {"
                                    "e.preventDefault(); e.returnValue = ''; });"
                                  : "") +
            "t.oninput = () => fetch('/typed?' + encodeURIComponent(t.value));"
            "t.onclick = () => fetch('/typedclick');"
            "o.onclick = () => window.open('" +
            popupPath + "', 'pop', 'left=100,top=100,width=500,height=400');</script>");
}

// Runs script once the page's first contentful paint is on the screen, when
// the test has seen the page up: a box opened before would hold that paint.
QByteArray afterFirstPaint(const QByteArray &script)
{
    return "<p>dialogs</p><script>new PerformanceObserver((list, observer) => {"
           "observer.disconnect(); setTimeout(() => {" +
           script + "}, 300); }).observe({type: 'paint', buffered: true});</script>";
}

QByteArray popupPage()
{
    return "<!doctype html><title>Popup Work</title><body style='margin:0;background:white'>"
           "<textarea id=t style='position:fixed;left:0;top:0;width:400px;height:200px'>"
           "</textarea><script>addEventListener('beforeunload', e => { e.preventDefault();"
           " e.returnValue = ''; });"
           "t.oninput = () => fetch('/popuptyped?' + encodeURIComponent(t.value));"
           "t.onclick = () => fetch('/popuptypedclick');"
           "requestAnimationFrame(() => requestAnimationFrame(() => fetch('/popuppainted')));"
           "</script>";
}

// The window that window is a dialog of (WM_TRANSIENT_FOR), or 0.
qulonglong transientFor(qulonglong window)
{
    const QByteArray out =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                          QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("# (0x[0-9a-f]+)")).match(QString::fromUtf8(out));
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// The windows of a property of the root window that lists windows, as the
// window manager sets it.
QList<qulonglong> rootWindows(const char *property)
{
    const QString out = QString::fromUtf8(
        runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)}));
    QList<qulonglong> windows;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(out);
    while (it.hasNext())
        windows << it.next().captured().toULongLong(nullptr, 16);
    return windows;
}

// Windows with their titles, for the log.
QString stackingText(const QList<qulonglong> &windows)
{
    QStringList names;
    for (qulonglong w : windows)
        names << QStringLiteral("0x%1 %2").arg(w, 0, 16).arg(QString::fromUtf8(runTool(
            QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(w)})));
    return names.join(QStringLiteral(", "));
}

void key(const QString &keys)
{
    xdo({QStringLiteral("key"), keys});
}

// Activates window and gives it a moment to take the keyboard focus.
void activate(qulonglong window)
{
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    QTest::qWait(300);
}

struct Fixture : PrivateRun {
    // Whether the page at path reported that it holds text; its reports may
    // arrive out of order, each on a connection of its own.
    bool holds(const QByteArray &text, const QByteArray &path = "/typed") const
    {
        for (const SeenRequest &r : server.requestsFor(path))
            if (QByteArray::fromPercentEncoding(r.query()) == text)
                return true;
        return false;
    }
    // Clicks at pos until the page hears it (the engine takes input a moment
    // after a window is mapped), types text there, and waits until the page
    // reports that it holds whole.
    bool typeInto(const QPoint &pos, const QByteArray &text, const QByteArray &whole,
                  const QByteArray &path = "/typed")
    {
        const int clicks = server.count(path + "click");
        if (!waitUntil([&] {
                clickAt(pos);
                return waitUntil([&] { return server.count(path + "click") > clicks; }, 1000);
            }))
            return false;
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
             QString::fromLatin1(text)});
        return waitUntil([&] { return holds(whole, path); }, 5000);
    }
    void clickQuit() { clickAt(quitMarkCentre(client.geometry())); }
    // Waits for the client to end; whether a leave prompt came meanwhile.
    bool promptedBeforeExit()
    {
        bool prompted = false;
        waitUntil([&] {
            prompted = prompted || !client.windows(LeavePrompt).isEmpty();
            return !client.running();
        });
        return prompted;
    }
    // Opens the pop-up and waits until it has painted where it asked to be.
    qulonglong openPopup()
    {
        const int painted = server.count("/popuppainted");
        clickAt(page(150, 300));
        const qulonglong popup =
            client.waitForWindow(QStringLiteral("^127\\.0\\.0\\.1 - Popup Work$"));
        if (!popup || !waitUntil([&] { return server.count("/popuppainted") > painted; }) ||
            !waitUntil([&] { return windowGeometry(popup).topLeft().x() > 50; }))
            return 0;
        return popup;
    }
};
} // namespace

class TestLeaving : public QObject
{
    Q_OBJECT
private slots:
    void stayKeepsTheWorkLeaveEnds();
    void goesAtOnceWithNothingToAsk_data();
    void goesAtOnceWithNothingToAsk();
    void popupAsksOnItsOwnCloseAndAfterTheMainPage();
    void sessionEndDoesNotAsk();
    void reloadAsksAsAReload();
    void pageDialogsDoNotHoldTheWindow_data();
    void pageDialogsDoNotHoldTheWindow();
    void repeatedDialogsCanBeStopped();
};

void TestLeaving::stayKeepsTheWorkLeaveEnds()
{
    Fixture f;
    f.server.serveHtml("/work", workPage(true));
    QVERIFY(f.start("/work"));
    QVERIFY(f.typeInto(f.page(100, 100), "unsaved", "unsaved"));

    f.clickQuit();
    qulonglong prompt = f.client.waitForWindow(LeavePrompt);
    QVERIFY(prompt);
    QCOMPARE(transientFor(prompt), f.client.mainWindow());
    // Escape is "Stay".
    activate(prompt);
    key(QStringLiteral("Escape"));
    QVERIFY(waitUntil([&] { return f.client.windows(LeavePrompt).isEmpty(); }));
    QTest::qWait(500);
    QVERIFY(f.client.running());
    // The text is still there, and the page takes keys again.
    QVERIFY(f.typeInto(f.page(100, 100), " more", "unsaved more"));

    // Asked again on the next "x"; "Leave" ends the client as before.
    f.clickQuit();
    QVERIFY((prompt = f.client.waitForWindow(LeavePrompt)) != 0);
    activate(prompt);
    key(QStringLiteral("alt+l"));
    QCOMPARE(f.client.waitForExit(), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestLeaving::goesAtOnceWithNothingToAsk_data()
{
    QTest::addColumn<bool>("asksToStay");
    QTest::addColumn<bool>("typed");
    QTest::newRow("no beforeunload handler, typed in") << false << true;
    // The engine's rule: a page that the user never touched cannot ask.
    QTest::newRow("handler, page never touched") << true << false;
}

void TestLeaving::goesAtOnceWithNothingToAsk()
{
    QFETCH(bool, asksToStay);
    QFETCH(bool, typed);
    Fixture f;
    f.server.serveHtml("/work", workPage(asksToStay));
    QVERIFY(f.start("/work"));
    if (typed)
        QVERIFY(f.typeInto(f.page(100, 100), "unsaved", "unsaved"));
    f.clickQuit();
    QVERIFY(!f.promptedBeforeExit());
    QCOMPARE(f.client.waitForExit(), 0);
}

void TestLeaving::popupAsksOnItsOwnCloseAndAfterTheMainPage()
{
    Fixture f;
    f.server.serveHtml("/work", workPage(true));
    f.server.serveHtml("/popup", popupPage());
    QVERIFY(f.start("/work"));
    qulonglong popup = f.openPopup();
    QVERIFY(popup);
    const QPoint inPopup = windowGeometry(popup).topLeft() + QPoint(100, 100);
    QVERIFY(f.typeInto(inPopup, "draft", "draft", "/popuptyped"));

    // The window manager's close asks the pop-up's page; "Stay" keeps it.
    requestClose(popup);
    qulonglong prompt = f.client.waitForWindow(LeavePrompt);
    QVERIFY(prompt);
    QCOMPARE(transientFor(prompt), popup);
    activate(prompt);
    key(QStringLiteral("alt+s"));
    QVERIFY(waitUntil([&] { return f.client.windows(LeavePrompt).isEmpty(); }));
    QTest::qWait(500);
    QVERIFY(!f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup Work$")).isEmpty());
    // "Leave" closes the pop-up alone.
    requestClose(popup);
    QVERIFY((prompt = f.client.waitForWindow(LeavePrompt)) != 0);
    activate(prompt);
    key(QStringLiteral("alt+l"));
    QVERIFY(waitUntil([&] {
        return f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup Work$")).isEmpty();
    }));
    QVERIFY(f.client.running());

    // With work in both, "x" asks the main page first, then the pop-up's,
    // each once.
    QVERIFY((popup = f.openPopup()) != 0);
    QVERIFY(f.typeInto(windowGeometry(popup).topLeft() + QPoint(100, 100), "again", "again",
                       "/popuptyped"));
    QVERIFY(f.typeInto(f.page(350, 150), "main", "main"));
    f.clickQuit();
    QVERIFY((prompt = f.client.waitForWindow(LeavePrompt)) != 0);
    QCOMPARE(transientFor(prompt), f.client.mainWindow());
    activate(prompt);
    key(QStringLiteral("alt+l"));
    QVERIFY(waitUntil([&] {
        const QList<qulonglong> prompts = f.client.windows(LeavePrompt);
        return !prompts.isEmpty() && transientFor(prompts.first()) == popup;
    }));
    // The main window was in front, as "x" is clicked there: the pop-up whose
    // work is asked about comes forward with its question above it, and the
    // question takes the keys.
    prompt = f.client.windows(LeavePrompt).first();
    const qulonglong main = f.client.mainWindow();
    QList<qulonglong> stacked;
    const bool inFront = waitUntil(
        [&] {
            stacked = rootWindows("_NET_CLIENT_LIST_STACKING");
            return stacked.indexOf(main) >= 0 && stacked.indexOf(main) < stacked.indexOf(popup) &&
                   stacked.indexOf(popup) < stacked.indexOf(prompt) &&
                   rootWindows("_NET_ACTIVE_WINDOW").value(0) == prompt;
        },
        5000);
    qInfo("stacking, lowest first: %s; active: %s", qPrintable(stackingText(stacked)),
          qPrintable(stackingText(rootWindows("_NET_ACTIVE_WINDOW"))));
    QVERIFY(inFront);
    QCOMPARE(stacked.last(), prompt);
    activate(prompt);
    key(QStringLiteral("alt+l"));
    QCOMPARE(f.client.waitForExit(), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestLeaving::sessionEndDoesNotAsk()
{
    Fixture f;
    f.server.serveHtml("/work", workPage(true));
    QVERIFY(f.start("/work"));
    QVERIFY(f.typeInto(f.page(100, 100), "unsaved", "unsaved"));
    ::kill(pid_t(f.client.pid()), SIGTERM);
    QVERIFY(!f.promptedBeforeExit());
    QCOMPARE(f.client.waitForExit(), 0);
}

void TestLeaving::reloadAsksAsAReload()
{
    Fixture f;
    f.server.serveHtml("/work", workPage(true));
    // Reload follows the right-click switch.
    QVERIFY(f.start("/work", "EnableRightClick=1\n"));
    QVERIFY(f.typeInto(f.page(100, 100), "unsaved", "unsaved"));
    const int loads = f.server.count("/work");

    // F5 by its keycode (evdev's): by its keysym, xdotool adds Alt to it on
    // Debian testing's keymap.
    key(QStringLiteral("71"));
    qulonglong prompt = f.client.waitForWindow(ReloadPrompt);
    QVERIFY(prompt);
    QCOMPARE(transientFor(prompt), f.client.mainWindow());
    QVERIFY(f.client.windows(LeavePrompt).isEmpty());
    // Escape is "Cancel": the page is not loaded again and keeps its text.
    activate(prompt);
    key(QStringLiteral("Escape"));
    QVERIFY(waitUntil([&] { return f.client.windows(ReloadPrompt).isEmpty(); }));
    QTest::qWait(500);
    QCOMPARE(f.server.count("/work"), loads);
    QVERIFY(f.typeInto(f.page(100, 100), " more", "unsaved more"));

    // "x" after it asks to leave, not to reload.
    f.clickQuit();
    QVERIFY((prompt = f.client.waitForWindow(LeavePrompt)) != 0);
    QVERIFY(f.client.windows(ReloadPrompt).isEmpty());
    activate(prompt);
    key(QStringLiteral("Escape"));
    QVERIFY(waitUntil([&] { return f.client.windows(LeavePrompt).isEmpty(); }));

    // Ctrl+R asks the same, and "Reload" loads the page afresh.
    QVERIFY(f.clickUntil(f.page(100, 100), "/typedclick"));
    key(QStringLiteral("ctrl+r"));
    QVERIFY((prompt = f.client.waitForWindow(ReloadPrompt)) != 0);
    activate(prompt);
    key(QStringLiteral("alt+r"));
    QVERIFY(waitUntil([&] { return f.server.count("/work") > loads; }));
    QVERIFY(f.client.windows(ReloadPrompt).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestLeaving::pageDialogsDoNotHoldTheWindow_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::newRow("alert") << QByteArray("alert('again')");
    QTest::newRow("confirm") << QByteArray("confirm('again?')");
    QTest::newRow("prompt") << QByteArray("prompt('again?', 'yes')");
}

void TestLeaving::pageDialogsDoNotHoldTheWindow()
{
    QFETCH(QByteArray, call);
    Fixture f;
    // A page that never gives the user a moment between its boxes.
    f.server.serveHtml("/loop", colouredPage("white", afterFirstPaint("for (;;) " + call + ";")));
    QVERIFY(f.start("/loop"));
    qulonglong box = f.client.waitForWindow(PageSays);
    QVERIFY(box);
    // OK brings the next one.
    activate(box);
    key(QStringLiteral("Return"));
    QTest::qWait(300);
    QVERIFY((box = f.client.waitForWindow(PageSays)) != 0);
    // "x" still works, and ends the client with the box open.
    f.clickQuit();
    QCOMPARE(f.client.waitForExit(), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestLeaving::repeatedDialogsCanBeStopped()
{
    Fixture f;
    f.server.serveHtml("/again",
                       colouredPage("white", "<script>let n = 0; function again() { n++;"
                                             " alert('number ' + n); fetch('/shown?' + n);"
                                             " setTimeout(again, 0); }</script>" +
                                                 afterFirstPaint("again();")));
    QVERIFY(f.start("/again"));
    // The first box offers no way to stop the page: its Alt+P does nothing,
    // and the next box comes.
    qulonglong box = f.client.waitForWindow(PageSays);
    QVERIFY(box);
    activate(box);
    key(QStringLiteral("alt+p"));
    key(QStringLiteral("Return"));
    // The second, right after it, offers it.
    const qulonglong first = box;
    QVERIFY(waitUntil([&] {
        const QList<qulonglong> boxes = f.client.windows(PageSays);
        return !boxes.isEmpty() && (box = boxes.first()) != first;
    }));
    activate(box);
    key(QStringLiteral("alt+p"));
    QTest::qWait(300); // a mnemonic ticks its box a moment later
    key(QStringLiteral("Return"));
    // From then on the page's alerts return at once, and no box comes.
    QVERIFY(waitUntil([&] { return f.server.count("/shown") > 20; }));
    QVERIFY(f.client.windows(PageSays).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestLeaving)
#include "tst_leaving.moc"
