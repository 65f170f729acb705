// The frameless main window as a person meets it: its caption strip, moving,
// sizing, maximizing, minimizing, and the close requests it refuses.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace
{
const QRgb Blue = StripColour;
const QRgb Green = qRgb(0, 255, 0);
const QSize Screen(1920, 1080);

// A picture as the window draws it, over the background colour.
QImage onBackground(const QString &picture)
{
    const QImage png(QStringLiteral(KESTRUNE_SOURCE_DIR "/src/resources/") + picture);
    QImage out(png.size(), QImage::Format_RGB32);
    out.fill(Blue);
    QPainter(&out).drawImage(0, 0, png);
    return out;
}

bool showsPicture(const QImage &shot, const QPoint &at, const QImage &picture)
{
    return shot.copy(QRect(at, picture.size())) == picture;
}

bool hasWhite(const QImage &shot, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 255, 255))
                return true;
    return false;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The page is a green field that reports presses; the window shows it.
struct Fixture : PrivateRun {
    bool start()
    {
        server.serveHtml("/start",
                         colouredPage("#00ff00", "<script>addEventListener('mousedown', e => "
                                                 "fetch('/down?' + e.clientX + ',' + e.clientY));"
                                                 "</script>"));
        return PrivateRun::start("/start");
    }
    QRect geometry() const { return client.geometry(); }
    QPoint at(int x, int y) const { return geometry().topLeft() + QPoint(x, y); }
    bool maximized() const
    {
        return windowStates(client.mainWindow()).contains("_NET_WM_STATE_MAXIMIZED_VERT");
    }
    // Where the window is and what the window manager says of it, for a
    // failure's message.
    QByteArray state() const
    {
        return (describe(geometry()) +
                QStringLiteral(", mapped %1, states ")
                    .arg(!client.windows(QStringLiteral("^Kestrune$")).isEmpty()))
                   .toUtf8() +
               windowStates(client.mainWindow()).join(' ');
    }
    // Waits until the window lies at rect and has painted itself there.
    bool settlesAt(const QRect &rect)
    {
        return waitUntil([&] { return geometry() == rect; }, 5000) &&
               waitUntil([&] { return client.grab().pixel(rect.width() / 2, 20) == Blue; }, 5000);
    }
    // Starts, maximized by the image when asked to be.
    bool startIn(bool maximized) { return start() && (!maximized || maximizeByImage()); }
    // Maximizes a normal window with its image and waits until it has settled.
    bool maximizeByImage()
    {
        clickAt(at(1050 - 38 + 5, 13 + 4));
        return waitUntil([&] { return maximized(); }) && settlesAt(QRect(QPoint(0, 0), Screen));
    }
};

// Checks by pixels where the browser lies and which caption image shows.
QString layoutProblem(const QImage &shot, bool normal)
{
    const int cw = shot.width(), ch = shot.height();
    const QRect browser = normal ? QRect(5, 33, cw - 10, ch - 37) : QRect(0, 33, cw, ch - 33);
    QStringList problems;
    auto expect = [&](int x, int y, QRgb colour) {
        if (shot.pixel(x, y) != colour)
            problems
                << QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(shot.pixel(x, y), 0, 16);
    };
    expect(browser.left(), browser.top(), Green);
    expect(browser.right(), browser.bottom(), Green);
    expect(browser.left(), browser.top() - 1, Blue);
    if (normal) {
        expect(browser.left() - 1, browser.top() + 100, Blue);
        expect(browser.right() + 1, browser.top() + 100, Blue);
        expect(browser.left() + 100, browser.bottom() + 1, Blue);
    }
    const QImage maximize = onBackground(QStringLiteral("maximize.png"));
    const QImage restore = onBackground(QStringLiteral("restore.png"));
    if (normal && !showsPicture(shot, QPoint(cw - 38, 13), maximize))
        problems << QStringLiteral("maximize image missing");
    if (!normal && !showsPicture(shot, QPoint(cw - 41, 10), restore))
        problems << QStringLiteral("restore image missing");
    // The rear glyph of the restore picture shows only when that image does.
    if (normal)
        expect(cw - 41 + 1, 10 + 12, Blue);
    if (!hasWhite(shot, QRect(cw - 19, 2, 9, 23)) || !hasWhite(shot, QRect(cw - 59, 2, 10, 23)))
        problems << QStringLiteral("a mark is missing");
    if (!showsPicture(shot, QPoint(4, 4), onBackground(QStringLiteral("logo.png"))))
        problems << QStringLiteral("logo missing");
    return problems.join(QStringLiteral("; "));
}
} // namespace

class TestFrame : public QObject
{
    Q_OBJECT
private slots:
    void firstShow();
    void maximizeAndRestore_data();
    void maximizeAndRestore();
    void dragMoves_data();
    void dragMoves();
    void gripSizes_data();
    void gripSizes();
    void minimizeAndRestore_data();
    void minimizeAndRestore();
    void closeRequestsAreRefused();
    void pressesOnControlsDoNotMove();
    void doubleClickOnTheImageIsOneClick_data();
    void doubleClickOnTheImageIsOneClick();
};

void TestFrame::firstShow()
{
    Fixture f;
    QVERIFY(f.start());
    QCOMPARE(f.geometry(), QRect(435, 203, 1050, 675));
    const QByteArray extents = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(f.client.mainWindow()),
                                  QStringLiteral("_NET_FRAME_EXTENTS")});
    QVERIFY2(extents.endsWith("= 0, 0, 0, 0"),
             extents.constData()); // no frame of the window manager's
    QVERIFY(!f.maximized());
    // The taskbar entry shows the product's icon at its four sizes.
    const QByteArray icon = runTool(QStringLiteral("xprop"),
                                    {QStringLiteral("-id"), QString::number(f.client.mainWindow()),
                                     QStringLiteral("_NET_WM_ICON")});
    for (const char *size : {"16 x 16", "32 x 32", "48 x 48", "72 x 72"})
        QVERIFY2(icon.contains(QByteArray("Icon (") + size + "):"), size);
    QString problem;
    QVERIFY2(
        waitUntil([&] { return (problem = layoutProblem(f.client.grab(), true)).isEmpty(); }, 5000),
        qPrintable(problem));
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestFrame::maximizeAndRestore_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("image") << false;
    QTest::newRow("double-click on the strip") << true;
}

void TestFrame::maximizeAndRestore()
{
    QFETCH(bool, byDoubleClick);
    Fixture f;
    QVERIFY(f.start());
    const QRect normal = f.geometry();
    auto toggle = [&](const QPoint &imageCentre) {
        if (byDoubleClick) {
            xdo({QStringLiteral("mousemove"), QString::number(f.at(500, 15).x()),
                 QString::number(f.at(500, 15).y())});
            xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        } else {
            clickAt(imageCentre);
        }
    };
    toggle(f.at(1050 - 38 + 5, 13 + 4));
    QVERIFY(waitUntil([&] { return f.maximized(); }));
    QVERIFY(f.settlesAt(QRect(QPoint(0, 0), Screen)));
    QString problem;
    QVERIFY2(waitUntil([&] { return (problem = layoutProblem(f.client.grab(), false)).isEmpty(); },
                       5000),
             qPrintable(problem));

    // The window manager keeps a maximized window where it is.
    for (int button : {1, 3})
        dragBy(f.at(600, 15), QPoint(150, 120), button);
    QTest::qWait(300);
    QCOMPARE(f.geometry(), QRect(QPoint(0, 0), Screen));
    QVERIFY(f.maximized());

    // The grip lies under the browser now: a press there reaches the page
    // (once the engine takes input again after the resize) and sizes nothing.
    QVERIFY(waitUntil([&] {
        clickAt(f.at(Screen.width() - 2, Screen.height() - 2));
        return waitUntil([&] { return f.server.count("/down") > 0; }, 300);
    }));
    QCOMPARE(f.server.requestsFor("/down").first().query(),
             QByteArray::number(Screen.width() - 2) + ',' +
                 QByteArray::number(Screen.height() - 2 - 33));
    QCOMPARE(f.geometry(), QRect(QPoint(0, 0), Screen));

    toggle(f.at(Screen.width() - 33, 17));
    QVERIFY(waitUntil([&] { return !f.maximized(); }));
    QVERIFY2(f.settlesAt(normal), qPrintable(describe(f.geometry())));
    QVERIFY2(
        waitUntil([&] { return (problem = layoutProblem(f.client.grab(), true)).isEmpty(); }, 5000),
        qPrintable(problem));
    QCOMPARE(quitClient(f.client), 0);
}

void TestFrame::dragMoves_data()
{
    QTest::addColumn<QPoint>("from"); // in client coordinates
    QTest::addColumn<int>("button");
    QTest::newRow("left on the strip") << QPoint(500, 15) << 1;
    QTest::newRow("left on the hidden restore image's place") << QPoint(1050 - 40, 11) << 1;
    QTest::newRow("left on a side margin") << QPoint(2, 300) << 1;
    QTest::newRow("left on the right margin") << QPoint(1047, 300) << 1;
    QTest::newRow("left on the bottom margin") << QPoint(500, 673) << 1;
    QTest::newRow("right on the strip") << QPoint(500, 15) << 3;
    QTest::newRow("middle on the strip") << QPoint(300, 20) << 2;
}

void TestFrame::dragMoves()
{
    QFETCH(QPoint, from);
    QFETCH(int, button);
    Fixture f;
    QVERIFY(f.start());
    const QRect before = f.geometry();
    const QPoint by(-120, 70);
    dragBy(f.at(from.x(), from.y()), by, button);
    QVERIFY2(f.settlesAt(before.translated(by)), qPrintable(describe(f.geometry())));
    QCOMPARE(f.server.count("/down"), 0);
    // The drag is over: the pointer moving on does not take the window along.
    xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("40"),
         QStringLiteral("40")});
    QTest::qWait(300);
    QCOMPARE(f.geometry(), before.translated(by));
    QCOMPARE(quitClient(f.client), 0);
}

void TestFrame::gripSizes_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("left, larger") << 1 << QPoint(150, 80);
    QTest::newRow("left, smaller") << 1 << QPoint(-300, -200);
    QTest::newRow("right, larger") << 3 << QPoint(100, 60);
}

void TestFrame::gripSizes()
{
    QFETCH(int, button);
    QFETCH(QPoint, by);
    Fixture f;
    QVERIFY(f.start());
    const QRect before = f.geometry();
    // The grip's reachable corner not covered by the browser.
    dragBy(f.at(1050 - 2, 675 - 2), by, button);
    const QRect expected(before.topLeft(), before.size() + QSize(by.x(), by.y()));
    QVERIFY2(waitUntil([&] { return f.geometry() == expected; }, 5000),
             qPrintable(describe(f.geometry())));
    QString problem;
    QVERIFY2(
        waitUntil([&] { return (problem = layoutProblem(f.client.grab(), true)).isEmpty(); }, 5000),
        qPrintable(problem));
    QCOMPARE(quitClient(f.client), 0);
}

void TestFrame::minimizeAndRestore_data()
{
    QTest::addColumn<bool>("fromMaximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

void TestFrame::minimizeAndRestore()
{
    QFETCH(bool, fromMaximized);
    Fixture f;
    QVERIFY2(f.startIn(fromMaximized), f.state().constData());
    const QRect before = f.geometry();
    // Twice, back at once each time: the window comes back in its own state
    // even when the client had not yet read that it was minimized, and "_"
    // still works then.
    const QPoint minimizeMark = f.at(before.width() - 59 + 5, 2 + 18);
    QElapsedTimer sinceClick;
    for (int round = 0; round < 2; ++round) {
        // Two clicks on a mark within the double-click time are one click.
        if (sinceClick.isValid())
            QTest::qWait(
                std::max<qint64>(0, QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                        100 - sinceClick.elapsed()));
        clickAt(minimizeMark);
        sinceClick.start();
        QVERIFY2(waitUntil([&] {
                     return windowStates(f.client.mainWindow()).contains("_NET_WM_STATE_HIDDEN");
                 }),
                 f.state().constData());
        QVERIFY2(f.client.windows(QStringLiteral("^Kestrune$")).isEmpty(), f.state().constData());

        // Back from the window switcher.
        runTool(QStringLiteral("wmctrl"),
                {QStringLiteral("-i"), QStringLiteral("-a"),
                 QStringLiteral("0x%1").arg(f.client.mainWindow(), 0, 16)});
        QVERIFY2(
            waitUntil([&] { return !f.client.windows(QStringLiteral("^Kestrune$")).isEmpty(); }),
            f.state().constData());
        QVERIFY2(f.settlesAt(before), f.state().constData());
        QVERIFY2(f.maximized() == fromMaximized, f.state().constData());
        QString problem;
        QVERIFY2(
            waitUntil(
                [&] {
                    return (problem = layoutProblem(f.client.grab(), !fromMaximized)).isEmpty();
                },
                5000),
            qPrintable(problem));
    }
    QCOMPARE(quitClient(f.client), 0);
}

void TestFrame::closeRequestsAreRefused()
{
    Fixture f;
    QVERIFY(f.start());
    const QRect before = f.geometry();
    const QString id = QStringLiteral("0x%1").arg(f.client.mainWindow(), 0, 16);
    QVERIFY(waitUntil([&] {
        return xdo({QStringLiteral("getactivewindow")}).toULongLong() == f.client.mainWindow();
    }));
    xdo({QStringLiteral("key"), QStringLiteral("alt+F4")}); // the window manager's close key
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-c"), QStringLiteral("Kestrune")});
    QTest::qWait(1000);
    QVERIFY(f.client.running());
    QCOMPARE(f.geometry(), before);
    QVERIFY(!f.maximized());
    QCOMPARE(f.client.windows(QStringLiteral("^Kestrune$")),
             QList<qulonglong>{f.client.mainWindow()});
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestFrame::pressesOnControlsDoNotMove()
{
    Fixture f;
    QVERIFY(f.start());
    const QRect before = f.geometry();
    // A drag that starts on the logo or on a mark moves nothing.
    dragBy(f.at(16, 16), QPoint(100, 100));
    dragBy(f.at(1050 - 59 + 5, 14), QPoint(-100, 100));
    // A press on "x" released outside it does not quit.
    dragBy(quitMarkCentre(before), QPoint(-60, 40));
    QTest::qWait(500);
    QVERIFY(f.client.running());
    QCOMPARE(f.geometry(), before);
    QVERIFY(!windowStates(f.client.mainWindow()).contains("_NET_WM_STATE_HIDDEN"));
    QCOMPARE(quitClient(f.client), 0);
}

void TestFrame::doubleClickOnTheImageIsOneClick_data()
{
    QTest::addColumn<bool>("fromMaximized");
    QTest::newRow("maximize image") << false;
    QTest::newRow("restore image") << true;
}

void TestFrame::doubleClickOnTheImageIsOneClick()
{
    QFETCH(bool, fromMaximized);
    Fixture f;
    QVERIFY2(f.startIn(fromMaximized), f.state().constData());
    const QRect before = f.geometry();
    const QPoint image = fromMaximized ? f.at(before.width() - 41 + 8, 10 + 7)
                                       : f.at(before.width() - 38 + 5, 13 + 4);
    xdo({QStringLiteral("mousemove"), QString::number(image.x()), QString::number(image.y())});
    // Held still, the client finds both clicks waiting, as when it is busy, so
    // that the second press still meets the image and not what the first
    // click made of the window.
    ::kill(pid_t(f.client.pid()), SIGSTOP);
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ::kill(pid_t(f.client.pid()), SIGCONT);
    const QRect toggled = fromMaximized ? QRect(435, 203, 1050, 675) : QRect(QPoint(0, 0), Screen);
    QVERIFY(waitUntil([&] { return f.maximized() != fromMaximized; }));
    QVERIFY2(f.settlesAt(toggled), qPrintable(describe(f.geometry())));
    // No second click follows to toggle it back.
    QTest::qWait(1000);
    QCOMPARE(f.maximized(), !fromMaximized);
    QCOMPARE(f.geometry(), toggled);
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
