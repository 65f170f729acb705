// Started where no display can be opened, the client says so in one line on
// its standard error and exits with code 1.
#include "clientrun.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// An X display number with no server behind it.
int freeDisplay()
{
    for (int n = 250;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    // libqwayland-generic.so from the separate module, libqwayland.so once in Qt's base (6.10).
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}
} // namespace

class TestNoDisplay : public QObject
{
    Q_OBJECT
private slots:
    void unopenedDisplayEndsWithOneLine_data();
    void unopenedDisplayEndsWithOneLine();
};

void TestNoDisplay::unopenedDisplayEndsWithOneLine_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("variable"); // the display's, unset when its value is null
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    const QString x = QStringLiteral(":%1").arg(freeDisplay());
    QTest::newRow("X server not there")
        << "xcb"
        << "DISPLAY" << x << "kestrune: cannot open display \"" + x.toUtf8() + "\"\n";
    QTest::newRow("no X display named")
        << "xcb"
        << "DISPLAY" << QString()
        << QByteArray("kestrune: cannot open the display: DISPLAY is not set\n");
    // Without Qt's Wayland plugin the line says that instead.
    QTest::newRow("Wayland display not there")
        << "wayland"
        << "WAYLAND_DISPLAY"
        << "kestrune-missing"
        << QByteArray("kestrune: cannot open Wayland display \"kestrune-missing\"") +
               (waylandPluginInstalled() ? "" : ": no Qt platform plugin \"wayland\"") + "\n";
}

void TestNoDisplay::unopenedDisplayEndsWithOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    QTemporaryDir runtime; // where no Wayland socket is
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ClientRun client;
    QProcessEnvironment &env = client.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    if (value.isNull())
        env.remove(variable);
    else
        env.insert(variable, value);
    QVERIFY(client.start());
    QCOMPARE(client.waitForExit(), 1);
    QCOMPARE(client.standardError(), line);
    QCOMPARE(client.standardOutput(), QByteArray());
}

QTEST_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
