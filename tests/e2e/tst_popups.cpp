// Pop-up windows as a person meets them: a page's window.open places the
// window's frame where it asks, with the title bar and its close button on
// the screen, and never beyond the screen; a download of its page asks over
// it and leaves it in front, with the focus and the download's progress.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privaterun.h"

#include <QDir>
#include <QFile>
#include <QMargins>
#include <QRegularExpression>
#include <QTest>

namespace
{
const QRect Screen(0, 0, 1920, 1080);
// In an expected frame corner: the frame's far edge on the screen's far edge.
constexpr int Flush = -100000;
// In an expected inside size: as large as the screen leaves beside the frame.
constexpr int Fill = -100000;

// The window manager's frame around window (_NET_FRAME_EXTENTS).
QMargins frameExtents(qulonglong window)
{
    const QByteArray out =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression re(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)$"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
    if (!m.hasMatch())
        return QMargins(-1, -1, -1, -1);
    // left, right, top, bottom
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
}

// The windows that a property of window lists (xprop's "window id # 0x..").
QList<qulonglong> windowList(const QStringList &where, const QString &property)
{
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("xprop"), where + QStringList{property}));
    QList<qulonglong> windows;
    const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (const QRegularExpressionMatch &m : id.globalMatch(out.section(QLatin1Char('#'), 1)))
        windows << m.captured().toULongLong(nullptr, 16);
    return windows;
}

// The window manager's stacking order, lowest first, of the windows given.
QList<qulonglong> stackingOf(const QList<qulonglong> &windows)
{
    QList<qulonglong> order;
    for (qulonglong w :
         windowList({QStringLiteral("-root")}, QStringLiteral("_NET_CLIENT_LIST_STACKING")))
        if (windows.contains(w))
            order << w;
    return order;
}

qulonglong activeWindow()
{
    return windowList({QStringLiteral("-root")}, QStringLiteral("_NET_ACTIVE_WINDOW")).value(0);
}

QString describe(const QList<qulonglong> &windows)
{
    QStringList ids;
    for (qulonglong w : windows)
        ids << QString::number(w, 16).prepend(QStringLiteral("0x"));
    return ids.join(QLatin1Char(' '));
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The opener's button opens /popup with the features of the test; the pop-up
// tells where it believes it lies, and moves or sizes itself on a click.
struct Fixture : PrivateRun {
    qulonglong popup = 0;

    // features: window.open's third argument; a null one opens /popup by a
    // link with target=_blank instead.
    bool start(const QByteArray &features, const QByteArray &settings = {})
    {
        const QByteArray opener =
            features.isNull()
                ? QByteArray("<a href='/popup' target=_blank style='position:fixed;left:0;top:0;"
                             "width:300px;height:100px;display:block'>open</a>")
                : "<button id=b style='position:fixed;left:0;top:0;width:300px;"
                  "height:100px'>open</button><script>b.onclick = () => window.open("
                  "'/popup', 'pop', '" +
                      features + "');</script>";
        server.serveHtml("/start", colouredPage("white", opener));
        server.serveHtml(
            "/popup",
            "<!doctype html><title>Popup Page</title><body style='margin:0;background:white'>"
            "<button id=m style='position:fixed;left:0;top:0;width:150px;height:80px'>move"
            "</button><button id=r style='position:fixed;left:200px;top:0;width:150px;"
            "height:80px'>size</button><button id=d style='position:fixed;left:400px;top:0;"
            "width:150px;height:80px'>download</button><script>"
            "m.onclick = () => moveTo(100, 50); r.onclick = () => resizeTo(600, 500);"
            // As a notebook's "Download as": an empty window, then the file.
            "d.onclick = () => { const w = window.open(''); w.location = '/report.txt'; };"
            "setInterval(() => fetch('/where?' + [screenX, screenY, outerWidth, outerHeight,"
            " innerWidth, innerHeight].join(',')), 200);</script></body>");
        Response report("the report\n", "application/octet-stream");
        report.extraHeaders << "Content-Disposition: attachment; filename=report.txt";
        server.serve("/report.txt", report);
        if (!PrivateRun::start("/start", settings))
            return false;
        const QPoint button = page(150, 50);
        popup = clickUntilWindow(client, button, QStringLiteral("^127\\.0\\.0\\.1 - Popup Page$"));
        return popup != 0;
    }
    QRect content() const { return windowGeometry(popup); }
    QRect frame() const { return content().marginsAdded(frameExtents(popup)); }
    // What the pop-up's page last said of its window: screenX, screenY,
    // outerWidth, outerHeight, innerWidth, innerHeight.
    QByteArray pageSays() const
    {
        const QList<SeenRequest> seen = server.requestsFor("/where");
        return seen.isEmpty() ? QByteArray() : seen.last().query();
    }
};

QByteArray pageView(const QRect &frame, const QRect &content)
{
    return QByteArray::number(frame.x()) + ',' + QByteArray::number(frame.y()) + ',' +
           QByteArray::number(frame.width()) + ',' + QByteArray::number(frame.height()) + ',' +
           QByteArray::number(content.width()) + ',' + QByteArray::number(content.height());
}
} // namespace

class TestPopups : public QObject
{
    Q_OBJECT
private slots:
    void opensWhereAsked_data();
    void opensWhereAsked();
    void movesAndSizesItselfByItsFrame();
    void unsizedOpensAtTheOpenersSize_data();
    void unsizedOpensAtTheOpenersSize();
    void downloadLeavesThePopupInFront_data();
    void downloadLeavesThePopupInFront();
};

void TestPopups::opensWhereAsked_data()
{
    QTest::addColumn<QByteArray>("features");
    QTest::addColumn<QPoint>("frameAt");
    QTest::addColumn<QSize>("inside");
    // As in browsers, left and top place the window's outer edge; width and
    // height are its inside's.
    QTest::newRow("in range") << QByteArray("left=300,top=200,width=500,height=400")
                              << QPoint(300, 200) << QSize(500, 400);
    QTest::newRow("at 0,0") << QByteArray("left=0,top=0,width=500,height=400") << QPoint(0, 0)
                            << QSize(500, 400);
    QTest::newRow("size only") << QByteArray("width=500,height=400") << QPoint(0, 0)
                               << QSize(500, 400);
    QTest::newRow("above and left of the screen")
        << QByteArray("left=-500,top=-300,width=500,height=400") << QPoint(0, 0) << QSize(500, 400);
    QTest::newRow("past the right and bottom edges")
        << QByteArray("left=1800,top=1000,width=500,height=400") << QPoint(Flush, Flush)
        << QSize(500, 400);
    QTest::newRow("larger than the screen")
        << QByteArray("left=0,top=0,width=3000,height=2000") << QPoint(0, 0) << QSize(Fill, Fill);
}

void TestPopups::opensWhereAsked()
{
    QFETCH(QByteArray, features);
    QFETCH(QPoint, frameAt);
    QFETCH(QSize, inside);
    Fixture f;
    QVERIFY(f.start(features));
    const QRect opener = f.client.geometry();
    QMargins extents;
    QVERIFY(waitUntil([&] { return (extents = frameExtents(f.popup)).top() > 0; }));
    const int frameWidth = extents.left() + extents.right();
    const int frameHeight = extents.top() + extents.bottom();
    const QSize size(inside.width() == Fill ? Screen.width() - frameWidth : inside.width(),
                     inside.height() == Fill ? Screen.height() - frameHeight : inside.height());
    const QPoint corner(
        frameAt.x() == Flush ? Screen.width() - size.width() - frameWidth : frameAt.x(),
        frameAt.y() == Flush ? Screen.height() - size.height() - frameHeight : frameAt.y());
    const QRect expected = QRect(corner, size + QSize(frameWidth, frameHeight));
    QVERIFY2(waitUntil([&] { return f.frame() == expected; }, 5000),
             qPrintable(describe(f.frame()) + QStringLiteral(" instead of ") + describe(expected)));
    QVERIFY(Screen.contains(f.frame()));
    QCOMPARE(f.content().size(), size);
    // The page sees its window as the window manager placed it.
    QVERIFY2(waitUntil([&] { return f.pageSays() == pageView(expected, f.content()); }, 5000),
             f.pageSays().constData());
    // It stays put, and the opener where it was.
    QTest::qWait(500);
    QCOMPARE(f.frame(), expected);
    QCOMPARE(f.client.geometry(), opener);

    // The window manager may close it, unlike the main window.
    requestClose(f.popup);
    QVERIFY(waitUntil([&] {
        return f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup Page$")).isEmpty();
    }));
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestPopups::movesAndSizesItselfByItsFrame()
{
    Fixture f;
    QVERIFY(f.start("left=300,top=200,width=500,height=400"));
    QMargins extents;
    QVERIFY(waitUntil([&] { return (extents = frameExtents(f.popup)).top() > 0; }));
    QVERIFY(waitUntil([&] { return f.frame().topLeft() == QPoint(300, 200); }, 5000));
    // moveTo places the outer edge and keeps the size.
    QVERIFY(waitUntil([&] {
        clickAt(f.content().topLeft() + QPoint(75, 40));
        return waitUntil([&] { return f.frame().topLeft() == QPoint(100, 50); }, 1000);
    }));
    QTest::qWait(300);
    QCOMPARE(f.frame().topLeft(), QPoint(100, 50));
    QCOMPARE(f.content().size(), QSize(500, 400));
    // resizeTo sizes the whole window, frame included, as in browsers.
    clickAt(f.content().topLeft() + QPoint(275, 40));
    const QRect sized(QPoint(100, 50), QSize(600, 500));
    QVERIFY2(waitUntil([&] { return f.frame() == sized; }, 5000), qPrintable(describe(f.frame())));
    QVERIFY(waitUntil([&] { return f.pageSays() == pageView(sized, f.content()); }, 5000));
    QCOMPARE(quitClient(f.client), 0);
}

void TestPopups::unsizedOpensAtTheOpenersSize_data()
{
    QTest::addColumn<QByteArray>("features");
    QTest::newRow("window.open(url)") << QByteArray("");
    QTest::newRow("a link with target=_blank") << QByteArray();
}

void TestPopups::unsizedOpensAtTheOpenersSize()
{
    QFETCH(QByteArray, features);
    Fixture f;
    QVERIFY(f.start(features));
    const QRect opener = f.client.geometry(); // frameless: its frame is itself
    QVERIFY(waitUntil([&] { return frameExtents(f.popup).top() > 0; }));
    // As a browser cascades a new window: the opener's size, frame included,
    // one caption height to the right and below.
    const QRect expected = opener.translated(CaptionHeight, CaptionHeight);
    QVERIFY2(waitUntil([&] { return f.frame() == expected; }, 5000),
             qPrintable(describe(f.frame()) + QStringLiteral(" instead of ") + describe(expected)));
    QVERIFY(Screen.contains(f.frame()));
    QTest::qWait(500);
    QCOMPARE(f.frame(), expected);
    QCOMPARE(f.client.geometry(), opener);
    QCOMPARE(quitClient(f.client), 0);
}

void TestPopups::downloadLeavesThePopupInFront_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Save") << QStringLiteral("Return");
    QTest::newRow("Cancel") << QStringLiteral("Escape");
}

void TestPopups::downloadLeavesThePopupInFront()
{
    QFETCH(QString, answer);
    Fixture f;
    const QString saved = f.home.folder("HOME") + QStringLiteral("/Downloads/report.txt");
    QVERIFY(QDir().mkpath(QFileInfo(saved).absolutePath()));
    // As a notebook opens from a file list: a new window over the opener.
    QVERIFY(f.start("", "EnableDownloads=1\n"));
    const qulonglong main = f.client.mainWindow();
    const QList<qulonglong> inFront{main, f.popup};
    QVERIFY(waitUntil([&] { return stackingOf(inFront) == inFront && activeWindow() == f.popup; }));

    const qulonglong dialog = clickUntilWindow(f.client, f.content().topLeft() + QPoint(475, 40),
                                               QStringLiteral("^Save As$"));
    QVERIFY(dialog);
    // The dialog belongs to the pop-up whose page asked.
    QCOMPARE(windowList({QStringLiteral("-id"), QString::number(dialog)},
                        QStringLiteral("WM_TRANSIENT_FOR")),
             QList<qulonglong>{f.popup});
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    xdo({QStringLiteral("key"), answer});
    QVERIFY(waitUntil([&] { return f.client.windows(QStringLiteral("^Save As$")).isEmpty(); }));
    // The empty window opened for the file goes by itself.
    QVERIFY(waitUntil([&] {
        const QList<qulonglong> all = windowsOf(f.client.pid());
        return all.size() == 2 && all.contains(main) && all.contains(f.popup);
    }));
    QTest::qWait(1000);
    QVERIFY2(stackingOf(inFront) == inFront, qPrintable(describe(stackingOf(inFront))));
    QVERIFY2(activeWindow() == f.popup, qPrintable(describe({activeWindow()})));

    // The progress lies over the pop-up's bottom-left corner, where the
    // person looks, for a saved file only.
    const QRect content = f.content();
    const QImage shot = grabScreen(content);
    int drawn = 0;
    for (int x = 0; x < 440; x += 2)
        drawn += shot.pixel(x, content.height() - 15) != qRgb(255, 255, 255);
    if (answer == QLatin1String("Return")) {
        QVERIFY2(drawn > 50, "no progress row in the pop-up");
        QVERIFY(waitUntil([&] { return QFile::exists(saved); }));
    } else {
        QCOMPARE(drawn, 0);
        QVERIFY(!QFile::exists(saved));
    }
    QCOMPARE(stackingOf(inFront), inFront);
    QCOMPARE(activeWindow(), f.popup);
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
