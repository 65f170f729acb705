// A page's security-key request (WebAuthn) never leaves the user waiting at
// nothing the client can end. An engine that hands nothing over (Qt 6.4) gives
// pages no such interface to wait on. One that hands requests over (Qt 6.7
// and later) shows the client's box only once it has a key to talk to (the
// box itself: tst_securitykeybox); without one, "x" still ends the client
// while the page's request waits.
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
#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
    void noInterfaceWithoutBoxes();
#else
    void quitMarkWhileARequestWaits();
#endif
};

#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
void TestSecurityKeys::noInterfaceWithoutBoxes()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY2(waitUntil([&] { return f.answered("interface undefined"); }, 10000),
             f.answers().join(", ").constData());
    QVERIFY(!f.answered("interface function"));
    QVERIFY(f.client.windows(KeyBox).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
}
#else
void TestSecurityKeys::quitMarkWhileARequestWaits()
{
    Fixture f;
    QVERIFY(f.start());
    QVERIFY(waitUntil([&] { return f.answered("interface function"); }, 5000));
    // The request is made 300 ms after the first paint and waits for a key.
    QTest::qWait(1000);
    QVERIFY2(!f.answered("1 NotAllowedError"), f.answers().join(", ").constData());
    QCOMPARE(quitClient(f.client), 0);
}
#endif

QTEST_MAIN(TestSecurityKeys)
#include "tst_securitykeys.moc"
