// A page that tries what a hostile page tries: pop-ups, downloads, requests for
// devices and credentials, odd start addresses. The client refuses as a
// browser does, writes nothing to disk, and its window stays and answers.
#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "pages.h"
#include "privatehome.h"
#include "privaterun.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

namespace
{
// The client process's anonymous resident memory, in kB: where its windows
// and pages live. Far steadier than the engine processes' sizes.
qint64 anonymousKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The X windows the client owns, mapped or not.
int windowCount(const ClientRun &client)
{
    return int(
        xdo({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(client.pid())})
            .split('\n')
            .size());
}

const QByteArray OpenButton =
    "<button id=b style='position:fixed;left:0;top:0;width:300px;height:100px'>open</button>";

// The client, with a home, XDG folders and TMPDIR of its own that start empty.
// Pages here may never paint, so the start waits for the window alone.
struct Fixture : PrivateRun {
    bool start(const QByteArray &startPath) { return launch(startPath); }
};
} // namespace

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void popupWithoutGestureIsBlocked();
    void hundredPopupsComeAndGo();
    void downloadIsRefusedAndNothingIsWritten();
    void permissionsAreRefused();
    void credentialsAreNotSentUnasked();
    void invalidCertificateIsRefused();
    void oddStartAddressesGoToTheEngine_data();
    void oddStartAddressesGoToTheEngine();
};

void TestHostile::popupWithoutGestureIsBlocked()
{
    Fixture f;
    f.server.serveHtml(
        "/start",
        colouredPage("white", OpenButton + "<script>window.open('/auto');"
                                           "b.onclick = () => window.open('/clicked');</script>"));
    f.server.serveHtml("/auto", "<title>Auto</title>");
    f.server.serveHtml("/clicked", "<title>Clicked</title>");
    QVERIFY(f.start("/start"));
    QVERIFY(waitUntil([&] { return f.server.count("/painted") > 0; }));
    QVERIFY(waitUntil([&] {
        clickAt(f.page(100, 50));
        return waitUntil([&] { return f.server.count("/clicked") > 0; }, 500);
    }));
    QVERIFY(waitUntil([&] {
        return !f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Clicked$")).isEmpty();
    }));
    QCOMPARE(f.server.count("/auto"), 0);
    QVERIFY(f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Auto$")).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
}

void TestHostile::hundredPopupsComeAndGo()
{
    Fixture f;
    f.server.serveHtml("/start",
                       colouredPage("white", OpenButton +
                                                 "<script>let n = 0;"
                                                 "b.onclick = () => window.open('/popup?' + (++n), "
                                                 "'_blank', 'width=300,height=200');</script>"));
    // Every other pop-up closes itself; the window manager closes the rest.
    f.server.serveHtml(
        "/popup",
        "<title>Popup</title><script>if (+location.search.slice(1) % 2)"
        " setTimeout(() => { const i = new Image(); i.onload = i.onerror = () => window.close();"
        " i.src = '/closing'; }, 50);</script>");
    QVERIFY(f.start("/start"));
    QVERIFY(waitUntil([&] { return f.server.count("/painted") > 0; }));
    const int baseWindows = windowCount(f.client);
    qint64 settled = 0;
    for (int i = 1; i <= 100; ++i) {
        QVERIFY2(waitUntil([&] {
                     clickAt(f.page(100, 50));
                     return waitUntil([&] { return f.server.count("/popup") == i; }, 1000);
                 }),
                 qPrintable(QStringLiteral("pop-up %1").arg(i)));
        QCOMPARE(f.server.count("/popup"), i); // one click, one pop-up
        QList<qulonglong> popups;
        // A pop-up that closes itself has done so before the next click, so
        // that the window manager is never sent a pop-up still loading.
        QVERIFY(waitUntil([&] { return i % 2 == 0 || f.server.count("/closing") == (i + 1) / 2; }));
        if (i % 2 == 0) {
            QVERIFY(waitUntil([&] {
                return !(popups = f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup$")))
                            .isEmpty();
            }));
            runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                               QStringLiteral("0x%1").arg(popups.first(), 0, 16)});
        }
        QVERIFY(waitUntil([&] {
            return f.client.windows(QStringLiteral("^127\\.0\\.0\\.1 - Popup$")).isEmpty();
        }));
        if (i == 10) {
            QTest::qWait(1000);
            settled = anonymousKb(f.client.pid());
        }
    }
    QVERIFY(waitUntil([&] { return windowCount(f.client) <= baseWindows; }, 5000));
    // Closed pop-ups are freed: ninety more leave the client's memory about
    // where ten did (a page kept alive costs it well over a megabyte).
    QTest::qWait(1000);
    const qint64 growth = anonymousKb(f.client.pid()) - settled;
    QVERIFY2(growth < 20 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(growth)));
    QCOMPARE(quitClient(f.client), 0);
}

void TestHostile::downloadIsRefusedAndNothingIsWritten()
{
    Fixture f;
    f.server.serveHtml(
        "/start",
        colouredPage(
            "white",
            "<a id=d href='/file.bin' download "
            "style='position:fixed;left:0;top:0;width:300px;height:100px;display:block'>get</a>"));
    Response file(QByteArray(100000, 'k'), "application/octet-stream");
    file.extraHeaders << "Content-Disposition: attachment; filename=file.bin";
    f.server.serve("/file.bin", file);
    QVERIFY(f.start("/start"));
    QVERIFY(waitUntil([&] { return f.server.count("/painted") > 0; }));
    QVERIFY(waitUntil([&] {
        clickAt(f.page(100, 50));
        return waitUntil([&] { return f.server.count("/file.bin") > 0; }, 500);
    }));
    QTest::qWait(1500);
    QVERIFY(f.client.running());
    QCOMPARE(quitClient(f.client), 0);
    // Neither the home, the XDG folders, TMPDIR nor the client's own folder
    // changed: not even the graphics driver's shader cache is there.
    const QStringList written = f.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
}

void TestHostile::permissionsAreRefused()
{
    Fixture f;
    f.server.serveHtml(
        "/start",
        colouredPage(
            "white",
            "<script>"
            "navigator.geolocation.getCurrentPosition(() => fetch('/answer?geo=granted'),"
            "  e => fetch('/answer?geo=' + e.code));"
            "Notification.requestPermission().then(p => fetch('/answer?notify=' + p));"
            "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
            "  .then(() => fetch('/answer?media=granted'), e => fetch('/answer?media=' + e.name));"
            "</script>"));
    QVERIFY(f.start("/start"));
    QVERIFY(waitUntil([&] { return f.server.count("/answer") == 3; }));
    QStringList answers;
    for (const SeenRequest &r : f.server.requestsFor("/answer"))
        answers << QString::fromLatin1(r.query());
    answers.sort();
    // Code 1 is PERMISSION_DENIED. Without devices here, media may fail before
    // it is asked for; either way it is not granted.
    QCOMPARE(answers.size(), 3);
    QCOMPARE(answers[0], QString("geo=1"));
    QVERIFY2(answers[1] == "media=NotAllowedError" || answers[1] == "media=NotFoundError",
             qPrintable(answers[1]));
    QCOMPARE(answers[2], QString("notify=denied"));
    QCOMPARE(quitClient(f.client), 0);
}

void TestHostile::credentialsAreNotSentUnasked()
{
    Fixture f;
    Response challenge("<title>Denied</title>no entry", "text/html", 401);
    challenge.extraHeaders << "WWW-Authenticate: Basic realm=\"service\"";
    f.server.serve("/private", challenge);
    QVERIFY(f.start("/private"));
    QVERIFY(waitUntil([&] { return f.server.count("/private") > 0; }));
    QTest::qWait(1500);
    // Nothing is sent on the user's behalf: no second try with credentials
    // until the user signs in in the client's own box.
    QCOMPARE(f.server.count("/private"), 1);
    QCOMPARE(f.server.requestsFor("/private").first().headers.value("authorization"), QByteArray());
    // Nothing else on the test's display, whichever process would have made
    // it, but that box.
    const QList<qulonglong> box = f.client.windows(QStringLiteral("^Sign in$"));
    QCOMPARE(box.size(), 1);
    QCOMPARE(findWindows(QStringLiteral(".")).size(), 2);
    QVERIFY(findWindows(QStringLiteral(".")).contains(f.client.mainWindow()));
    // And "x" still ends the client while it asks.
    QCOMPARE(quitClient(f.client), 0);
    QCOMPARE(f.server.count("/private"), 1);
}

void TestHostile::invalidCertificateIsRefused()
{
    QTemporaryDir keys;
    const QString cert = keys.filePath("cert.pem"), key = keys.filePath("key.pem");
    runTool(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
             "/CN=127.0.0.1", "-keyout", key, "-out", cert},
            30000);
    QFile certFile(cert), keyFile(key);
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    QSslServer secure;
    secure.setSslConfiguration(tls);
    int handshakes = 0, completed = 0;
    connect(&secure, &QSslServer::startedEncryptionHandshake, this, [&] { ++handshakes; });
    connect(&secure, &QSslServer::pendingConnectionAvailable, this, [&] {
        ++completed; // only once the browser has accepted the certificate
        while (QTcpSocket *s = secure.nextPendingConnection())
            s->deleteLater();
    });
    QVERIFY(secure.listen(QHostAddress::LocalHost, 0));

    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=https://127.0.0.1:" +
                         QByteArray::number(secure.serverPort()) + "/secure\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QVERIFY(waitUntil([&] { return handshakes > 0; }));
    QTest::qWait(1500);
    QCOMPARE(completed, 0);
    QCOMPARE(quitClient(client), 0);
}

void TestHostile::oddStartAddressesGoToTheEngine_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("script") << QByteArray("javascript:document.title='Script'");
    QTest::newRow("local file") << QByteArray("file:///etc/hostname");
    QTest::newRow("no scheme") << QByteArray("127.0.0.1/start");
    QTest::newRow("unknown scheme") << QByteArray("kestrune-unknown://x");
}

void TestHostile::oddStartAddressesGoToTheEngine()
{
    QFETCH(QByteArray, address);
    ClientRun client;
    client.writeSettings("[Browser]\nDefaultURL=" + address + "\n");
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());
    QTest::qWait(1500);
    // The window answers: a drag on its strip moves it, its quit mark ends it.
    const QRect before = client.geometry();
    dragBy(before.topLeft() + QPoint(500, 15), QPoint(40, 30));
    QVERIFY(waitUntil([&] { return client.geometry() == before.translated(40, 30); }, 5000));
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
