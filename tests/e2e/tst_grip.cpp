// The sizing grip in the bottom-right corner under every mouse button: it
// sizes the window as the left button does, the layout follows, and once the
// button is up nothing is left holding the pointer or waiting for it.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"

#include <QTest>

namespace
{
const QRgb Blue = StripColour;
const QRgb Green = qRgb(0, 255, 0);

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the browser's edges lie, by pixels: the normal layout's 5-pixel side
// margins and 4-pixel bottom margin around it.
QString marginProblem(const QImage &shot)
{
    const int cw = shot.width(), ch = shot.height();
    QStringList problems;
    auto expect = [&](int x, int y, QRgb colour) {
        if (shot.pixel(x, y) != colour)
            problems
                << QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(shot.pixel(x, y), 0, 16);
    };
    expect(5, 33, Green);
    expect(4, 100, Blue);
    expect(cw - 6, ch - 5, Green);
    expect(cw - 5, 100, Blue);
    expect(100, ch - 4, Blue);
    return problems.join(QStringLiteral("; "));
}
} // namespace

class TestGrip : public QObject
{
    Q_OBJECT
private slots:
    void everyButtonSizes_data();
    void everyButtonSizes();
};

void TestGrip::everyButtonSizes_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("left") << 1 << QPoint(120, 70);
    QTest::newRow("middle, larger") << 2 << QPoint(150, 80);
    QTest::newRow("middle, smaller") << 2 << QPoint(-300, -200);
    QTest::newRow("right, smaller") << 3 << QPoint(-200, -100);
}

void TestGrip::everyButtonSizes()
{
    QFETCH(int, button);
    QFETCH(QPoint, by);
    LoopbackServer server;
    server.serveHtml("/start", colouredPage("#00ff00", "<script>addEventListener('mousedown', e =>"
                                                       " fetch('/down?' + e.button + ',' + "
                                                       "e.clientX + ',' + e.clientY));</script>"));
    ClientRun client;
    QVERIFY(startShowing(client, server, "/start"));
    const QRect before = client.geometry();

    // The grip's reachable corner that the browser does not cover.
    dragBy(before.topLeft() + QPoint(1050 - 2, 675 - 2), by, button);
    const QRect expected(before.topLeft(), before.size() + QSize(by.x(), by.y()));
    QVERIFY2(waitUntil([&] { return client.geometry() == expected; }, 5000),
             qPrintable(describe(client.geometry())));
    QString problem;
    QVERIFY2(waitUntil([&] { return (problem = marginProblem(client.grab())).isEmpty(); }, 5000),
             qPrintable(problem));
    QCOMPARE(server.count("/down"), 0); // the page saw nothing of the drag

    // The sizing is over: the pointer moving on takes nothing along.
    xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("60"),
         QStringLiteral("40")});
    QTest::qWait(300);
    QCOMPARE(client.geometry(), expected);

    // Nothing holds the pointer: a left click in the page reaches the page,
    // where it lands.
    const QPoint inPage(200, 150);
    QVERIFY(waitUntil([&] {
        clickAt(expected.topLeft() + NormalPageOrigin + inPage);
        return waitUntil([&] { return server.count("/down") > 0; }, 500);
    }));
    QCOMPARE(server.requestsFor("/down").first().query(),
             "0," + QByteArray::number(inPage.x()) + ',' + QByteArray::number(inPage.y()));
    QCOMPARE(client.geometry(), expected);
    // Nor is the sizing still pending: a drag on the strip moves the window.
    dragBy(expected.topLeft() + QPoint(300, 15), QPoint(-100, 50));
    QVERIFY2(waitUntil([&] { return client.geometry() == expected.translated(-100, 50); }, 5000),
             qPrintable(describe(client.geometry())));
    QCOMPARE(quitClient(client), 0);
}

QTEST_MAIN(TestGrip)
#include "tst_grip.moc"
