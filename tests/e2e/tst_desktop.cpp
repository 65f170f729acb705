// Where the window first shows on a desktop of several screens: centred on
// the rectangle that holds them all, no further left or up than its corner.
// Each case runs on an X server of its own with the monitors it names.
#include "clientrun.h"
#include "privatedisplay.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<QRect>)

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void centredOnAllScreens_data();
    void centredOnAllScreens();
};

void TestDesktop::centredOnAllScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<QPoint>("topLeft");
    // Desktop 3200 x 1080: 1600 - 525, 540 - 337.
    QTest::newRow("side by side") << QSize(3200, 1080)
                                  << QList<QRect>{QRect(0, 0, 1920, 1080),
                                                  QRect(1920, 0, 1280, 1024)}
                                  << QPoint(1075, 203);
    // Desktop 1920 x 2104: 960 - 525, 1052 - 337.
    QTest::newRow("stacked") << QSize(1920, 2104)
                             << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(0, 1080, 1280, 1024)}
                             << QPoint(435, 715);
    // Desktop 3200 x 1200 at 200, 100: 200 + 1600 - 525, 100 + 600 - 337.
    QTest::newRow("second lower, desktop away from the origin")
        << QSize(3400, 1300)
        << QList<QRect>{QRect(200, 100, 1920, 1080), QRect(2120, 276, 1280, 1024)}
        << QPoint(1275, 363);
    // Desktop 1000 x 500 at 300, 200, smaller than the window: its corner.
    QTest::newRow("smaller than the window")
        << QSize(1400, 900) << QList<QRect>{QRect(300, 200, 700, 500), QRect(1000, 200, 300, 400)}
        << QPoint(300, 200);
}

void TestDesktop::centredOnAllScreens()
{
    QFETCH(QSize, screen);
    QFETCH(QList<QRect>, monitors);
    QFETCH(QPoint, topLeft);
    PrivateDisplay display;
    QVERIFY2(display.start(screen, monitors), qPrintable(display.error()));
    ClientRun client;
    client.environment().insert(QStringLiteral("DISPLAY"), display.name());
    // A blank page: where the window lies is all that counts here.
    client.writeSettings("[Browser]\nDefaultURL=about:blank\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QCOMPARE(client.geometry(), QRect(topLeft, QSize(1050, 675)));
    // The window manager leaves it there.
    QTest::qWait(500);
    QCOMPARE(client.geometry(), QRect(topLeft, QSize(1050, 675)));
    QCOMPARE(quitClient(client), 0);
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
