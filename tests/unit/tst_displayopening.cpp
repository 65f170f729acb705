// Which display the client was asked to open, and the line that says it
// could not be.
#include "startup/displayopening.h"

#include <QTest>

class TestDisplayOpening : public QObject
{
    Q_OBJECT
private slots:
    void requestedDisplay_data();
    void requestedDisplay();
    void failureLine_data();
    void failureLine();
};

void TestDisplayOpening::requestedDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    const QStringList exe{"kestrune"};
    QTest::newRow("X by default") << exe << QStringList{"DISPLAY=:3"} << "xcb"
                                  << ":3";
    QTest::newRow("X, nothing named") << exe << QStringList{} << "xcb"
                                      << "";
    QTest::newRow("Wayland session")
        << exe << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=w-1", "DISPLAY=:3"}
        << "wayland"
        << "w-1";
    QTest::newRow("Wayland's own default")
        << exe << QStringList{"QT_QPA_PLATFORM=wayland"} << "wayland"
        << "wayland-0";
    QTest::newRow("first of a list, without options")
        << exe << QStringList{"QT_QPA_PLATFORM=XCB:foo=1;wayland", "DISPLAY=:7"} << "xcb"
        << ":7";
    QTest::newRow("arguments before the environment")
        << QStringList{"kestrune", "--platform", "xcb", "-display", ":9"}
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:3"} << "xcb"
        << ":9";
    QTest::newRow("other platform") << exe << QStringList{"QT_QPA_PLATFORM=eglfs"} << "eglfs"
                                    << "";
}

void TestDisplayOpening::requestedDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QProcessEnvironment env;
    for (const QString &e : environment)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    const DisplayRequest request = ::requestedDisplay(arguments, env);
    QCOMPARE(request.platform, platform);
    QCOMPARE(request.display, display);
}

void TestDisplayOpening::failureLine_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("pluginMissing");
    QTest::addColumn<QString>("line");
    QTest::newRow("X display") << "xcb"
                               << ":250" << false << "kestrune: cannot open display \":250\"";
    QTest::newRow("no X display") << "xcb"
                                  << "" << false
                                  << "kestrune: cannot open the display: DISPLAY is not set";
    QTest::newRow("Wayland") << "wayland"
                             << "wayland-0" << false
                             << "kestrune: cannot open Wayland display \"wayland-0\"";
    QTest::newRow("no Wayland plugin")
        << "wayland"
        << "w" << true
        << "kestrune: cannot open Wayland display \"w\": no Qt platform plugin \"wayland\"";
    QTest::newRow("other platform")
        << "eglfs"
        << "" << false << "kestrune: cannot open the display of platform \"eglfs\"";
}

void TestDisplayOpening::failureLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(bool, pluginMissing);
    QFETCH(QString, line);
    QCOMPARE(displayFailureLine("kestrune", {platform, display}, pluginMissing), line);
}

QTEST_GUILESS_MAIN(TestDisplayOpening)
#include "tst_displayopening.moc"
