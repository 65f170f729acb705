// Where the controls of the main window lie for each state and size, and
// where the window is placed at its first show.
#include "frame/layout.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void browserRectangle_data();
    void browserRectangle();
    void captionControlsKeepTheirDistances();
    void desktopCentre_data();
    void desktopCentre();
};

void TestLayout::browserRectangle_data()
{
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("browser");
    const Qt::WindowStates normal = Qt::WindowNoState;
    const Qt::WindowStates maximized = Qt::WindowMaximized;
    const Qt::WindowStates minimized = Qt::WindowMinimized;
    const Qt::WindowStates fullScreen = Qt::WindowFullScreen;
    QTest::newRow("start size") << normal << QSize(1050, 675) << QRect(5, 33, 1040, 638);
    QTest::newRow("maximized 1920x1080")
        << maximized << QSize(1920, 1080) << QRect(0, 33, 1920, 1048);
    QTest::newRow("normal, large") << normal << QSize(1600, 900) << QRect(5, 33, 1590, 863);
    QTest::newRow("normal, height 37") << normal << QSize(200, 37) << QRect(5, 33, 190, 0);
    QTest::newRow("normal, too low") << normal << QSize(200, 20) << QRect(5, 33, 190, 0);
    QTest::newRow("normal, too narrow") << normal << QSize(6, 100) << QRect(5, 33, 0, 63);
    QTest::newRow("maximized, height 32") << maximized << QSize(300, 32) << QRect(0, 33, 300, 0);
    QTest::newRow("minimized, too low") << minimized << QSize(300, 10) << QRect(0, 33, 300, 0);
    QTest::newRow("minimized, one row below the client")
        << minimized << QSize(800, 600) << QRect(0, 33, 800, 568);
    // Full screen: the page over the whole client area, the strip beneath it.
    QTest::newRow("full screen 1920x1080")
        << fullScreen << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
    QTest::newRow("full screen over maximized")
        << (fullScreen | maximized) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
    QTest::newRow("full screen, minimized")
        << (fullScreen | minimized) << QSize(1280, 720) << QRect(0, 0, 1280, 720);
    QTest::newRow("full screen, empty") << fullScreen << QSize(0, 0) << QRect(0, 0, 0, 0);
}

void TestLayout::browserRectangle()
{
    QFETCH(Qt::WindowStates, state);
    QFETCH(QSize, client);
    QFETCH(QRect, browser);
    const WindowLayout l = windowLayout(state, client.width(), client.height());
    QCOMPARE(l.browser, browser);
    QCOMPARE(l.maximizeShown, state == Qt::WindowNoState);
}

void TestLayout::captionControlsKeepTheirDistances()
{
    // At the start size: the rectangles as laid out.
    const WindowLayout start = windowLayout(Qt::WindowNoState, 1050, 675);
    QCOMPARE(start.logo, QRect(4, 4, 25, 25));
    QCOMPARE(start.minimizeMark, QRect(991, 2, 10, 23));
    QCOMPARE(start.maximizeImage, QRect(1012, 13, 10, 9));
    QCOMPARE(start.restoreImage, QRect(1009, 10, 16, 14));
    QCOMPARE(start.quitMark, QRect(1031, 2, 9, 23));
    // The page's host: from 8 right of the logo to the room left free for a
    // small sign and 4 more left of "_".
    QCOMPARE(start.pageHost, QRect(37, 4, 991 - StripSignRoom - 4 - 37, 25));
    QCOMPARE(start.grip, QRect(1042, 668, 10, 10));
    // Both caption images share their horizontal centre, 33 left of the right edge.
    QCOMPARE(start.maximizeImage.x() * 2 + start.maximizeImage.width(), (1050 - 33) * 2);
    QCOMPARE(start.restoreImage.x() * 2 + start.restoreImage.width(), (1050 - 33) * 2);

    const WindowLayout wide = windowLayout(Qt::WindowMaximized, 1920, 1080);
    QCOMPARE(wide.logo, start.logo);
    QCOMPARE(wide.minimizeMark, QRect(1920 - 59, 2, 10, 23));
    QCOMPARE(wide.maximizeImage, QRect(1920 - 38, 13, 10, 9));
    QCOMPARE(wide.restoreImage, QRect(1920 - 41, 10, 16, 14));
    QCOMPARE(wide.quitMark, QRect(1920 - 19, 2, 9, 23));
    QCOMPARE(wide.pageHost.right(), wide.minimizeMark.left() - StripSignRoom - 5);
    // A strip too narrow for it leaves it empty.
    QCOMPARE(windowLayout(Qt::WindowNoState, 100, 100).pageHost.width(), 0);
    QCOMPARE(wide.grip, QRect(1920 - 8, 1080 - 7, 10, 10));
}

void TestLayout::desktopCentre_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("one screen") << QRect(0, 0, 1920, 1080) << QPoint(435, 203);
    QTest::newRow("odd sizes, halves taken apart") << QRect(0, 0, 1921, 1081) << QPoint(435, 203);
    QTest::newRow("two screens side by side") << QRect(0, 0, 3840, 1080) << QPoint(1395, 203);
    QTest::newRow("screen left of the primary") << QRect(-1280, 0, 3200, 1080) << QPoint(-205, 203);
    QTest::newRow("smaller than the window: clamped") << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("clamped to a negative corner")
        << QRect(-100, -50, 900, 500) << QPoint(-100, -50);
}

void TestLayout::desktopCentre()
{
    QFETCH(QRect, desktop);
    QFETCH(QPoint, topLeft);
    QCOMPARE(::desktopCentre(desktop, StartClientSize), topLeft);
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
