// What a page meets of the desktop: a pop-up opened for a download alone
// closes itself, whether the download is taken or refused; the upload dialog
// starts in the user's home, then in the folder chosen last in the run, never
// in the client's own folder; form controls are drawn in the desktop's
// sans-serif unless the page says otherwise.
#include "pages.h"
#include "privaterun.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
const QByteArray BigButton = "style='position:fixed;left:0;top:0;width:400px;height:200px'";

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The client's visible windows, untitled ones too (an empty pop-up's title is
// empty: the window manager shows the program's name instead).
QList<qulonglong> allWindows(const PrivateRun &r)
{
    return windowsOf(r.client.pid());
}
} // namespace

class TestDesktopHabits : public QObject
{
    Q_OBJECT
private slots:
    void downloadPopupClosesItself_data();
    void downloadPopupClosesItself();
    void uploadDialogStartsAtHome();
    void formControlsInTheDesktopFont();
};

void TestDesktopHabits::downloadPopupClosesItself_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<bool>("enabled");
    // As a notebook's "Download as": an empty window first, then the file.
    const QByteArray blankFirst = "const w = window.open(''); w.location = '/report.txt';";
    const QByteArray direct = "window.open('/report.txt');";
    QTest::newRow("blank first, downloads refused") << blankFirst << false;
    QTest::newRow("blank first, downloads saved") << blankFirst << true;
    QTest::newRow("opened on the file, downloads refused") << direct << false;
    QTest::newRow("opened on the file, downloads saved") << direct << true;
}

void TestDesktopHabits::downloadPopupClosesItself()
{
    QFETCH(bool, enabled);
    PrivateRun r;
    // As a notebook's "Download as": a new window whose only load is a file.
    r.server.serveHtml("/start", colouredPage("white", "<button id=b " + BigButton +
                                                           ">get</button><script>b.onclick = () => "
                                                           "window.open('/report.txt');</script>"));
    r.server.serve("/report.txt", Response("the report\n", "application/octet-stream"));
    QDir().mkpath(r.home.folder("HOME") + QStringLiteral("/Downloads"));
    QVERIFY(r.start("/start", enabled ? "EnableDownloads=1\n" : "EnableDownloads=0\n"));
    const qulonglong main = r.client.mainWindow();
    QVERIFY(r.clickUntil(r.page(200, 100), "/report.txt"));
    if (enabled) {
        const qulonglong dialog = r.client.waitForWindow(QStringLiteral("^Save As$"));
        QVERIFY(dialog);
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        const QString saved = r.home.folder("HOME") + QStringLiteral("/Downloads/report.txt");
        QVERIFY(waitUntil([&] { return QFile::exists(saved); }));
    }
    // The empty window goes; the opener stays as it was.
    QVERIFY(waitUntil([&] { return allWindows(r) == QList<qulonglong>{main}; }, 5000));
    QTest::qWait(500);
    QCOMPARE(allWindows(r), QList<qulonglong>{main});
    QCOMPARE(quitClient(r.client), 0);
}

void TestDesktopHabits::uploadDialogStartsAtHome()
{
    PrivateRun r;
    r.server.serveHtml("/start",
                       colouredPage("white", "<input type=file id=f " + BigButton +
                                                 "><script>f.onchange = async () => fetch("
                                                 "'/uploaded?' + encodeURIComponent(await "
                                                 "f.files[0].text()));</script>"));
    const QString home = r.home.folder("HOME");
    QVERIFY(writeFile(home + QStringLiteral("/upload.txt"), "from the home"));
    QVERIFY(writeFile(home + QStringLiteral("/sub/other.txt"), "from sub"));
    QVERIFY(writeFile(home + QStringLiteral("/sub/third.txt"), "third from sub"));
    // The client runs from its own folder: a dialog started there finds these.
    QVERIFY(writeFile(r.client.folder() + QStringLiteral("/upload.txt"), "from the client"));
    QVERIFY(writeFile(r.client.folder() + QStringLiteral("/third.txt"), "from the client"));
    QVERIFY(r.start("/start"));

    // A name typed into the dialog is read in the folder that the dialog shows.
    const auto upload = [&](const QString &typed) -> QByteArray {
        const int before = r.server.count("/uploaded");
        qulonglong dialog = 0;
        waitUntil([&] {
            clickAt(r.page(200, 100));
            return (dialog = r.client.waitForWindow(QStringLiteral("^Open"))) != 0;
        });
        if (!dialog)
            return "no dialog";
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed});
        QTest::qWait(300);
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        if (!waitUntil([&] { return r.server.count("/uploaded") > before; }))
            return "nothing uploaded";
        return QByteArray::fromPercentEncoding(r.server.requestsFor("/uploaded").last().query());
    };
    QCOMPARE(upload(QStringLiteral("upload.txt")), QByteArray("from the home"));
    QCOMPARE(upload(QStringLiteral("sub/other.txt")), QByteArray("from sub"));
    // The next dialog starts where the last file was chosen.
    QCOMPARE(upload(QStringLiteral("third.txt")), QByteArray("third from sub"));
    QCOMPARE(quitClient(r.client), 0);
}

void TestDesktopHabits::formControlsInTheDesktopFont()
{
    // The desktop's sans-serif as fontconfig names it, which the client asks Qt for.
    const QString sans = QString::fromUtf8(
        runTool(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family}"), QStringLiteral("sans-serif")}));
    QVERIFY(!sans.isEmpty());
    const QByteArray button = "style='position:fixed;left:0;width:300px;height:60px;";
    PrivateRun r;
    r.server.serveHtml("/start", colouredPage("white", "<button " + button +
                                                           "top:0'>Kestrune Aa 123</button>"
                                                           "<button " +
                                                           button + "top:100px;font-family:\"" +
                                                           sans.toUtf8() +
                                                           "\"'>Kestrune Aa 123</button>"
                                                           "<button " +
                                                           button +
                                                           "top:200px;font-family:serif'>"
                                                           "Kestrune Aa 123</button>"));
    QVERIFY(r.start("/start"));
    QTest::qWait(500);
    const auto buttonAt = [&](int top) {
        return grabScreen(QRect(r.page(10, top + 10), QSize(280, 40)));
    };
    const QImage plain = buttonAt(0);
    const QImage desktop = buttonAt(100);
    const QImage serif = buttonAt(200);
    // The comparison can tell fonts apart, and the plain button is the desktop's.
    QVERIFY(desktop != serif);
    QVERIFY(plain == desktop);
    QCOMPARE(quitClient(r.client), 0);
}

QTEST_MAIN(TestDesktopHabits)
#include "tst_desktophabits.moc"
