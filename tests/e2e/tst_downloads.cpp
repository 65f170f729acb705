// With EnableDownloads on, a download asks where to go in a save dialog that
// proposes the server's file name in the user's download folder (whichever
// folder an upload came from), numbered where a file there has it, arrives
// whole, shows its progress in the window and can be cancelled there. A
// cancelled dialog, a cancelled download or a quit half-way leaves nothing on
// disk, no partial file either; a saved file is not opened. "x" asks before
// it cancels a download on its way; the session's end does not.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privatehome.h"
#include "privaterun.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace
{
// Bytes that no other file holds by chance.
QByteArray served(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

// One large file as an attachment, sent slowly, on 127.0.0.1: a download that
// is still on its way while the test acts.
class SlowFile : public QObject
{
public:
    explicit SlowFile(int size) : m_body(served(size))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QByteArray url() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + "/big.bin";
    }
    qint64 sent() const { return m_sent; }
    // Ends every connection half-way, as a server that goes away.
    void breakOff()
    {
        m_broken = true;
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->abort();
    }
    // Whether the client let the connection go before the end.
    bool dropped() const { return m_dropped; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_sent < m_body.size() && !m_broken)
                m_dropped = true;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n") || socket->findChild<QTimer *>())
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Disposition: attachment; filename=big.bin\r\n"
                          "Content-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
                const QByteArray piece = m_body.mid(m_sent, 64 * 1024);
                socket->write(piece);
                m_sent += piece.size();
                if (m_sent >= m_body.size())
                    timer->stop();
            });
            timer->start(100);
        });
    }

    QTcpServer m_server;
    QByteArray m_body;
    qint64 m_sent = 0;
    bool m_dropped = false;
    bool m_broken = false;
};

const QString QuitQuestion = "^A download is in progress$";
const QString LeavePrompt = "^Leave 127\\.0\\.0\\.1:[0-9]+\\?$";

const QByteArray LinkBox = "style='position:fixed;left:0;top:0;width:400px;height:200px;"
                           "display:block;font-size:40px'";
const QByteArray UploadBox = "style='position:fixed;left:0;top:300px;width:400px;height:100px'";

// The client with downloads on, in a home of its own that holds a download
// folder, on a page with a link that is a download.
struct Fixture : PrivateRun {
    QMap<QString, QByteArray> before;
    QString opened; // the desktop's opener leaves a mark here when run

    bool start(const QByteArray &link, const QByteArray &downloads = "1",
               const QByteArray &extraBody = {})
    {
        server.serveHtml("/start",
                         colouredPage("white", "<a href='" + link + "' " + LinkBox +
                                                   ">get</a><input type=file id=f " + UploadBox +
                                                   "><script>f.onchange = () => "
                                                   "fetch('/uploaded');</script>" +
                                                   extraBody));
        QDir().mkpath(downloadFolder());
        // Were the saved file opened, the desktop's opener would be asked.
        opened = recordDesktopOpeners();
        if (opened.isEmpty())
            return false;
        before = diskState(home.root());
        return PrivateRun::start("/start", "EnableDownloads=" + downloads + "\n");
    }
    QString downloadFolder() const { return home.folder("HOME") + "/Downloads"; }

    // Clicks the link and waits for the save dialog; its window id, or 0.
    qulonglong askForDialog()
    {
        clickAt(page(100, 50));
        qulonglong dialog = 0;
        waitUntil([&] {
            const QList<qulonglong> found = client.windows("^Save As$");
            dialog = found.isEmpty() ? 0 : found.first();
            return dialog != 0;
        });
        if (dialog)
            xdo({"windowactivate", "--sync", QString::number(dialog)});
        return dialog;
    }
    // Uploads the file at path through the page's file input.
    bool upload(const QString &path)
    {
        qulonglong dialog = 0;
        waitUntil([&] {
            clickAt(page(200, 350));
            return (dialog = client.waitForWindow(QStringLiteral("^Open"), 2000)) != 0;
        });
        if (!dialog)
            return false;
        xdo({"windowactivate", "--sync", QString::number(dialog)});
        choose(path);
        return waitUntil([&] { return server.count("/uploaded") == 1; });
    }
    // Types path into the dialog's file name and accepts it.
    static void choose(const QString &path)
    {
        xdo({"key", "ctrl+a"});
        xdo({"type", "--delay", "20", path});
        QTest::qWait(300);
        xdo({"key", "Return"});
    }
    // Clicks "x" and waits for the question that a download on its way asks
    // first; its window, activated, or 0.
    qulonglong askToQuit()
    {
        clickAt(quitMarkCentre(client.geometry()));
        const qulonglong box = client.waitForWindow(QuitQuestion);
        if (box) {
            xdo({"windowactivate", "--sync", QString::number(box)});
            QTest::qWait(300);
        }
        return box;
    }
    // What changed below the home since the start, but for the paths given.
    QStringList writtenBesides(const QStringList &expected) const
    {
        QStringList changes;
        for (const QString &change : diskChanges(before, diskState(home.root()))) {
            bool known = false;
            for (const QString &path : expected)
                known = known || change.mid(2).startsWith(path + " (");
            if (!known)
                changes << change;
        }
        return changes;
    }
};

// The bytes that the files in folder hold together.
qint64 bytesIn(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDownloads : public QObject
{
    Q_OBJECT
private slots:
    void savedWhereChosen_data();
    void savedWhereChosen();
    void cancelledDialogWritesNothing();
    void cancelledInTheWindowLeavesNothing_data();
    void cancelledInTheWindowLeavesNothing();
    void quitAsksFirst_data();
    void quitAsksFirst();
};

void TestDownloads::savedWhereChosen_data()
{
    // Paths relative to the home's root.
    QTest::addColumn<QString>("uploaded");     // a file uploaded first; empty: none
    QTest::addColumn<QStringList>("existing"); // files there before the start
    QTest::addColumn<QString>("typed");        // empty: as proposed
    QTest::addColumn<QString>("saved");
    QTest::newRow("as proposed: the server's name in the download folder")
        << QString() << QStringList() << QString() << "HOME/Downloads/report 2024.bin";
    QTest::newRow("a path typed in") << QString() << QStringList() << "TMPDIR/chosen/kept.bin"
                                     << "TMPDIR/chosen/kept.bin";
    QTest::newRow("after an upload of the same name from another folder")
        << "HOME/uploads/report 2024.bin" << QStringList{"HOME/uploads/report 2024.bin"}
        << QString() << "HOME/Downloads/report 2024.bin";
    QTest::newRow("the name taken twice in the download folder")
        << QString()
        << QStringList{"HOME/Downloads/report 2024.bin", "HOME/Downloads/report 2024 (1).bin"}
        << QString() << "HOME/Downloads/report 2024 (2).bin";
}

void TestDownloads::savedWhereChosen()
{
    QFETCH(QString, uploaded);
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Fixture f;
    const QByteArray bytes = served(300 * 1000);
    Response file(bytes, "application/octet-stream");
    file.extraHeaders << "Content-Disposition: attachment; filename=\"report 2024.bin\"";
    f.server.serve("/file", file);
    for (const QString &path : existing) {
        QVERIFY(QDir().mkpath(QFileInfo(f.home.root() + '/' + path).absolutePath()));
        QFile old(f.home.root() + '/' + path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(path.toUtf8()) == path.size());
    }
    QVERIFY(f.start("/file"));
    if (!typed.isEmpty())
        QVERIFY(QDir().mkpath(QFileInfo(f.home.root() + '/' + typed).absolutePath()));
    if (!uploaded.isEmpty())
        QVERIFY(f.upload(f.home.root() + '/' + uploaded));
    const qulonglong dialog = f.askForDialog();
    QVERIFY2(dialog, "no save dialog");
    QCOMPARE(f.server.count("/file"), 1);
    if (typed.isEmpty()) {
        xdo({"key", "Return"});
    } else {
        Fixture::choose(f.home.root() + '/' + typed);
    }
    const QString path = f.home.root() + '/' + saved;
    QVERIFY(waitUntil([&] { return contentOf(path) == bytes; }));
    QVERIFY(f.client.windows("^Save As$").isEmpty());
    QTest::qWait(1500);
    QCOMPARE(contentOf(path), bytes);
    // Nothing else: the folder holds the file alone beside what was there,
    // which is as it was, and it was not opened.
    QStringList inFolder{QFileInfo(path).fileName()};
    for (const QString &old : existing) {
        QCOMPARE(contentOf(f.home.root() + '/' + old), old.toUtf8());
        if (QFileInfo(old).path() == QFileInfo(saved).path())
            inFolder << QFileInfo(old).fileName();
    }
    inFolder.sort();
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), inFolder);
    QVERIFY2(!QFile::exists(f.opened), contentOf(f.opened).constData());
    QCOMPARE(quitClient(f.client), 0);
    const QStringList written = f.writtenBesides({saved, QFileInfo(saved).path()});
    QVERIFY2(written.isEmpty(), qPrintable(written.join('\n')));
}

void TestDownloads::cancelledDialogWritesNothing()
{
    Fixture f;
    Response file(served(200 * 1000), "application/octet-stream");
    file.extraHeaders << "Content-Disposition: attachment; filename=report.bin";
    f.server.serve("/file", file);
    QVERIFY(f.start("/file"));
    QVERIFY2(f.askForDialog(), "no save dialog");
    xdo({"key", "Escape"});
    QVERIFY(waitUntil([&] { return f.client.windows("^Save As$").isEmpty(); }));
    QTest::qWait(2000);
    QVERIFY(f.client.running());
    QCOMPARE(quitClient(f.client), 0);
    const QStringList written = f.writtenBesides({});
    QVERIFY2(written.isEmpty(), qPrintable(written.join('\n')));
}

void TestDownloads::cancelledInTheWindowLeavesNothing_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Cancel in the window") << "cancel";
    QTest::newRow("the server breaks off half-way") << "server";
    // The row goes over to the main window, where it still cancels.
    QTest::newRow("a pop-up's, the pop-up closed half-way") << "popup";
}

void TestDownloads::cancelledInTheWindowLeavesNothing()
{
    QFETCH(QString, end);
    Fixture f;
    SlowFile slow(40 * 1000 * 1000); // 640 kB/s: about a minute
    // Whether a progress row lies over the bottom-left corner of a browser
    // whose inside is at area.
    const auto rowShown = [](const QRect &area) {
        const QImage shot = grabScreen(area);
        int drawn = 0;
        for (int x = 0; x < 440; x += 2)
            drawn += shot.pixel(x, area.height() - 15) != qRgb(255, 255, 255);
        return drawn > 50;
    };
    qulonglong popup = 0;
    if (end == "popup") {
        f.server.serveHtml("/popup", colouredPage("white", "<a href='" + slow.url() + "' " +
                                                               LinkBox + ">get</a>"));
        QVERIFY(f.start("/popup' target='_blank"));
        popup = clickUntilWindow(f.client, f.page(100, 50), "^127\\.0\\.0\\.1 - Page$");
        QVERIFY(popup);
        const qulonglong dialog = clickUntilWindow(
            f.client, windowGeometry(popup).topLeft() + QPoint(100, 50), "^Save As$");
        QVERIFY2(dialog, "no save dialog");
        xdo({"windowactivate", "--sync", QString::number(dialog)});
    } else {
        QVERIFY(f.start(slow.url()));
        QVERIFY2(f.askForDialog(), "no save dialog");
    }
    QVERIFY(QDir().mkpath(f.home.folder("TMPDIR") + "/chosen"));
    Fixture::choose(f.home.folder("TMPDIR") + "/chosen/big.bin");
    QVERIFY(waitUntil([&] { return slow.sent() > 2 * 1000 * 1000; }));
    QVERIFY(!slow.dropped());

    // The progress row lies over the browser's bottom-left corner, its
    // Cancel button at its right end: the pop-up's, until it closes.
    const QRect window = f.client.geometry();
    const QRect page(window.topLeft() + NormalPageOrigin, QSize(1040, 638));
    if (popup) {
        QVERIFY2(rowShown(windowGeometry(popup)), "no progress row in the pop-up");
        requestClose(popup);
        QVERIFY(waitUntil([&] { return f.client.windows("^127\\.0\\.0\\.1 - Page$").isEmpty(); }));
        QVERIFY(!slow.dropped());
    }
    QVERIFY2(waitUntil([&] { return rowShown(page); }, 5000), "no progress row in the window");
    const QRect row(NormalPageOrigin + QPoint(0, 638 - 30), QSize(440, 30));

    if (end == "server") {
        slow.breakOff();
        QTest::qWait(3000);
        // Asked once only: the engine's fresh start of the download keeps
        // the place chosen.
        QVERIFY(f.client.windows("^Save As$").isEmpty());
        QVERIFY(f.client.running());
        // Still on its way, so "x" asks first.
        QVERIFY(f.askToQuit());
        xdo({"key", "alt+q"});
        QCOMPARE(f.client.waitForExit(), 0);
    } else {
        clickAt(window.topLeft() + QPoint(row.left() + 440 - 4 - 36, row.center().y()));
        QVERIFY(waitUntil([&] { return slow.dropped(); }));
        QTest::qWait(1500);
        // The row has gone; the page is all there is again.
        const QImage after = f.client.grab();
        for (int x = row.left(); x <= row.right(); x += 8)
            QCOMPARE(after.pixel(x, row.center().y()), qRgb(255, 255, 255));
        QVERIFY(f.client.running());
        QCOMPARE(quitClient(f.client), 0);
    }
    QVERIFY(slow.dropped() || end == "server");
    QCOMPARE(QDir(f.home.folder("TMPDIR") + "/chosen")
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    const QStringList written = f.writtenBesides({"TMPDIR/chosen"});
    QVERIFY2(written.isEmpty(), qPrintable(written.join('\n')));
}

void TestDownloads::quitAsksFirst_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Quit and cancel it") << "quit";
    QTest::newRow("the session ends while it asks") << "session";
    QTest::newRow("a page that asks to be kept, too") << "page";
}

void TestDownloads::quitAsksFirst()
{
    QFETCH(QString, end);
    Fixture f;
    SlowFile slow(40 * 1000 * 1000);
    // A page that asks to be kept does so from the click on its button on:
    // the link's own navigation, which becomes the download, leaves it
    // unasked.
    QVERIFY(f.start(slow.url(), "1",
                    "<button id=b style='position:fixed;left:0;top:250px;width:300px;"
                    "height:100px'>arm</button><script>b.onclick = () => {"
                    " addEventListener('beforeunload', e => { e.preventDefault();"
                    " e.returnValue = ''; }); fetch('/armed'); };</script>"));
    const QString chosen = f.home.folder("TMPDIR") + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY2(f.askForDialog(), "no save dialog");
    Fixture::choose(chosen + "/big.bin");
    QVERIFY(waitUntil([&] { return bytesIn(chosen) > 1000 * 1000; }));
    if (end == "page")
        QVERIFY(f.clickUntil(f.page(100, 300), "/armed"));

    // Return and Escape keep downloading: the file grows, the client stays.
    for (const QString keep : {"Return", "Escape"}) {
        QVERIFY2(f.askToQuit(), qPrintable(keep));
        xdo({"key", keep});
        QVERIFY(waitUntil([&] { return f.client.windows(QuitQuestion).isEmpty(); }));
        const qint64 had = bytesIn(chosen);
        QVERIFY(waitUntil([&] { return bytesIn(chosen) > had + 500 * 1000; }));
        QVERIFY(f.client.running());
        QVERIFY(!slow.dropped());
        // Kept, the client asks the page nothing.
        QVERIFY(f.client.windows(LeavePrompt).isEmpty());
    }

    QVERIFY(f.askToQuit());
    if (end == "session") {
        ::kill(pid_t(f.client.pid()), SIGTERM);
    } else if (end == "quit") {
        xdo({"key", "alt+q"});
    } else {
        // The downloads first, then the page, each once; "Stay" keeps both.
        xdo({"key", "alt+q"});
        qulonglong prompt = f.client.waitForWindow(LeavePrompt);
        QVERIFY(prompt);
        QVERIFY(f.client.windows(QuitQuestion).isEmpty());
        xdo({"windowactivate", "--sync", QString::number(prompt)});
        QTest::qWait(300);
        xdo({"key", "Escape"});
        QVERIFY(waitUntil([&] { return f.client.windows(LeavePrompt).isEmpty(); }));
        const qint64 had = bytesIn(chosen);
        QVERIFY(waitUntil([&] { return bytesIn(chosen) > had + 500 * 1000; }));
        QVERIFY(f.client.windows(QuitQuestion).isEmpty());
        QVERIFY(!slow.dropped());
        // Asked both again on the next "x"; "Leave" ends the client.
        QVERIFY(f.askToQuit());
        xdo({"key", "alt+q"});
        QVERIFY((prompt = f.client.waitForWindow(LeavePrompt)) != 0);
        xdo({"windowactivate", "--sync", QString::number(prompt)});
        QTest::qWait(300);
        xdo({"key", "alt+l"});
    }
    QCOMPARE(f.client.waitForExit(), 0);
    QCOMPARE(f.client.standardError(), QByteArray());
    QVERIFY(slow.sent() < 40 * 1000 * 1000);
    QVERIFY(waitUntil([&] { return slow.dropped(); }));
    QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    const QStringList written = f.writtenBesides({"TMPDIR/chosen"});
    QVERIFY2(written.isEmpty(), qPrintable(written.join('\n')));
}

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
