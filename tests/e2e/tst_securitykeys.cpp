// A page's security-key request (WebAuthn) never leaves the user waiting at
// nothing: where the engine hands the request over, its box tells what to do
// with the key, Cancel and Escape end the request at once (the page hears
// NotAllowedError and may ask again), and "x" still ends the client. An engine
// that hands nothing over gives pages no such interface to wait on.
#include "pages.h"
#include "privaterun.h"

#include <QTest>

namespace
{
// A valid relying party needs a host name: "localhost" is loopback and, like
// 127.0.0.1, counts as a secure context over plain HTTP.
const QString KeyBox = QStringLiteral("^Security key for localhost$");

// Tells the server whether it has the interface; with it, asks for a new
// credential once it is on the screen, and again after each refusal.
QByteArray keyPage()
{
    return colouredPage(
        "white", "<script>function report(what) { fetch('/answer?' + encodeURIComponent(what)); }"
                 "report('interface ' + typeof window.PublicKeyCredential);"
                 "function ask(n) { navigator.credentials.create({publicKey: {"
                 "challenge: new Uint8Array(16), rp: {name: 'Kestrune test'},"
                 "user: {id: new Uint8Array(8), name: 'u', displayName: 'u'},"
                 "pubKeyCredParams: [{type: 'public-key', alg: -7}], timeout: 60000}})"
                 ".then(() => report(n + ' created'), e => { report(n + ' ' + e.name);"
                 "setTimeout(() => ask(n + 1), 300); }); }"
                 "if (window.PublicKeyCredential) new PerformanceObserver((list, observer) => {"
                 "observer.disconnect(); setTimeout(() => ask(1), 300); })"
                 ".observe({type: 'paint', buffered: true});</script>");
}

struct Fixture : PrivateRun {
    Fixture() { server.serveHtml("/keys", keyPage()); }
    bool start()
    {
        client.writeSettings("[Browser]\nDefaultURL=http://localhost:" +
                             QByteArray::number(server.port()) + "/keys\n");
        return client.start() && client.waitForMainWindow() && waitForPresented(client, server);
    }
    bool answered(const QByteArray &what) const
    {
        for (const SeenRequest &r : server.requestsFor("/answer"))
            if (QByteArray::fromPercentEncoding(r.query()) == what)
                return true;
        return false;
    }
    QByteArrayList answers() const
    {
        QByteArrayList all;
        for (const SeenRequest &r : server.requestsFor("/answer"))
            all << QByteArray::fromPercentEncoding(r.query());
        return all;
    }
};
} // namespace

class TestSecurityKeys : public QObject
{
    Q_OBJECT
private slots:
    void noInterfaceWithoutBoxes();
    void boxEndsTheRequest_data();
    void boxEndsTheRequest();
    void quitMarkWhileTheBoxIsUp();
};

void TestSecurityKeys::noInterfaceWithoutBoxes()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QSKIP("this engine hands security-key requests to the client");
#endif
    Fixture f;
    QVERIFY(f.start());
    QVERIFY2(waitUntil([&] { return f.answered("interface undefined"); }, 10000),
             f.answers().join(", ").constData());
    QVERIFY(!f.answered("interface function"));
    QVERIFY(f.client.windows(KeyBox).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
}

void TestSecurityKeys::boxEndsTheRequest_data()
{
    QTest::addColumn<QString>("keys");
    // Cancel has the focus: nothing else in the box takes it while it waits
    // for the key.
    QTest::newRow("Cancel") << QStringLiteral("space");
    QTest::newRow("Escape") << QStringLiteral("Escape");
}

void TestSecurityKeys::boxEndsTheRequest()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
    QSKIP("this engine hands no security-key request to the client");
#endif
    QFETCH(QString, keys);
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(waitUntil([&] { return f.answered("interface function"); }, 5000));
    for (const QByteArray &n : {QByteArray("1"), QByteArray("2")}) {
        // The second request shows its box too: the first left nothing pending.
        const qulonglong box = f.client.waitForWindow(KeyBox);
        QVERIFY2(box, qPrintable(f.client.describe()));
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
        QTest::qWait(300);
        xdo({QStringLiteral("key"), keys});
        QVERIFY2(waitUntil([&] { return f.answered(n + " NotAllowedError"); }, 5000),
                 f.answers().join(", ").constData());
        QVERIFY(waitUntil([&] { return !f.client.windows(KeyBox).contains(box); }, 5000));
    }
    QCOMPARE(quitClient(f.client), 0);
}

void TestSecurityKeys::quitMarkWhileTheBoxIsUp()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
    QSKIP("this engine hands no security-key request to the client");
#endif
    Fixture f;
    QVERIFY(f.start());
    QVERIFY2(f.client.waitForWindow(KeyBox), qPrintable(f.client.describe()));
    QCOMPARE(quitClient(f.client), 0);
}

QTEST_MAIN(TestSecurityKeys)
#include "tst_securitykeys.moc"
