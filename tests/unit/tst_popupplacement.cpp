// Where a pop-up window goes for the position and size that its page asks,
// with the window manager's frame around it, on the screen of its opener.
#include "browser/popupplacement.h"

#include <QTest>

class TestPopupPlacement : public QObject
{
    Q_OBJECT
private slots:
    void content_data();
    void content();
};

namespace
{
const QMargins Openbox(1, 20, 1, 5); // left, top (the title bar), right, bottom
const QRect Screen(0, 0, 1920, 1080);
} // namespace

void TestPopupPlacement::content_data()
{
    QTest::addColumn<QPoint>("framePos");
    QTest::addColumn<QSize>("contentSize");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("content");
    const QSize asked(500, 400);
    QTest::newRow("in range: the frame at the asked corner")
        << QPoint(300, 200) << asked << Openbox << Screen << QRect(301, 220, 500, 400);
    QTest::newRow("at 0,0: the title bar on the screen")
        << QPoint(0, 0) << asked << Openbox << Screen << QRect(1, 20, 500, 400);
    QTest::newRow("above and left of the screen")
        << QPoint(-500, -300) << asked << Openbox << Screen << QRect(1, 20, 500, 400);
    QTest::newRow("past the right and bottom edges")
        << QPoint(1800, 1000) << asked << Openbox << Screen
        << QRect(1920 - 502 + 1, 1080 - 425 + 20, 500, 400);
    QTest::newRow("at the bottom-right corner exactly")
        << QPoint(1418, 655) << asked << Openbox << Screen << QRect(1419, 675, 500, 400);
    QTest::newRow("larger than the screen")
        << QPoint(0, 0) << QSize(3000, 2000) << Openbox << Screen << QRect(1, 20, 1918, 1055);
    QTest::newRow("wider than the screen, off to the left")
        << QPoint(-100, 500) << QSize(3000, 300) << Openbox << Screen << QRect(1, 520, 1918, 300);
    QTest::newRow("below a panel")
        << QPoint(0, 0) << asked << Openbox << QRect(0, 30, 1920, 1050) << QRect(1, 50, 500, 400);
    QTest::newRow("opener on a screen to the right")
        << QPoint(100, 100) << asked << Openbox << QRect(1920, 0, 1280, 1024)
        << QRect(1921, 120, 500, 400);
    QTest::newRow("opener on a screen left of the primary")
        << QPoint(-1280, 0) << asked << Openbox << QRect(-1280, 0, 1280, 1024)
        << QRect(-1279, 20, 500, 400);
    QTest::newRow("frame not known yet")
        << QPoint(1800, 1000) << asked << QMargins() << Screen << QRect(1420, 680, 500, 400);
    QTest::newRow("empty inside: one pixel")
        << QPoint(300, 200) << QSize(0, 0) << Openbox << Screen << QRect(301, 220, 1, 1);
    QTest::newRow("area smaller than the frame: its corner stays inside")
        << QPoint(50, 50) << asked << Openbox << QRect(0, 0, 10, 10) << QRect(1, 20, 8, 1);
    QTest::newRow("no screen: as asked")
        << QPoint(-500, -300) << asked << Openbox << QRect() << QRect(-499, -280, 500, 400);
}

void TestPopupPlacement::content()
{
    QFETCH(QPoint, framePos);
    QFETCH(QSize, contentSize);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, content);
    const QRect placed = popupContent(framePos, contentSize, frame, available);
    QCOMPARE(placed, content);
    // Whenever the frame fits at all, all of it lies on the area.
    const QRect outer = placed.marginsAdded(frame);
    if (!available.isEmpty() && available.width() >= frame.left() + frame.right() + 1 &&
        available.height() >= frame.top() + frame.bottom() + 1)
        QVERIFY(available.contains(outer));
}

QTEST_APPLESS_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
