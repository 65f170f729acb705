// Signing in to a site and to a proxy as a person does: real servers (Apache
// with Basic and Digest, squid with Basic) on loopback, the user name and
// password typed into the client's sign-in box, and what the servers saw.
#include "clientrun.h"
#include "privaterun.h"
#include "signinservers.h"
#include "testauthority.h"

#include <QTest>

#include <csignal>

namespace
{
const QString SignInBox = QStringLiteral("^Sign in$");
const QByteArray Wrong = "wrong-Word";

void type(const QByteArray &text)
{
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
         QString::fromLatin1(text)});
}

void key(const char *keys)
{
    xdo({QStringLiteral("key"), QLatin1String(keys)});
}

struct Authority {
    TestAuthority authority;
};

// The client with a plain loopback server, or with a TLS one for CONNECT.
struct Run : Authority, PrivateRun {
    Run() = default;
    explicit Run(bool tls) : PrivateRun(authority.serverConfiguration()) { Q_UNUSED(tls); }

    // Waits for the sign-in box and makes it the active window.
    qulonglong box()
    {
        const qulonglong window = client.waitForWindow(SignInBox);
        if (window) {
            xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 QString::number(window)});
            QTest::qWait(300);
        }
        return window;
    }
    // One answer typed into the box: "cancel", a password alone (the user name
    // kept from before), or user:password.
    bool answer(const QByteArray &answer)
    {
        const qulonglong window = box();
        if (!window)
            return false;
        if (answer == "cancel") {
            key("Escape");
        } else {
            const qsizetype colon = answer.indexOf(':');
            if (colon >= 0) {
                type(answer.left(colon));
                key("Tab");
            }
            type(answer.mid(colon + 1));
            key("Return");
        }
        // The box goes before the engine hears its answer (and maybe asks again).
        return waitUntil([&] { return !client.windows(SignInBox).contains(window); }, 5000);
    }
    // Nothing left on disk, no password in the client's output.
    void checkLeftNothing()
    {
        QCOMPARE(quitClient(client), 0);
        const QStringList changes = written();
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        const QByteArray output = client.standardOutput() + client.standardError();
        QVERIFY(!output.contains(Apache::Password));
        QVERIFY(!output.contains(Wrong));
    }
};

// A page whose frame asks, and one whose link opens a pop-up that asks.
bool putPages(Apache &apache)
{
    return apache.put("/public/own.html",
                      "<!doctype html><title>Page</title><iframe src=/basic/></iframe>") &&
           apache.put("/public/opener.html",
                      "<!doctype html><title>Page</title><a href=/basic/ target=_blank "
                      "style='position:fixed;left:0;top:0;width:300px;height:100px;"
                      "display:block'>open</a>") &&
           apache.put("/public/two.html",
                      "<!doctype html><title>Page</title><iframe src=/basic/></iframe>"
                      "<iframe src=/digest/></iframe>");
}

QByteArray withPorts(QByteArray text, const Apache &apache, const Squid &squid,
                     const LoopbackServer &tls)
{
    return text.replace("APACHE", QByteArray::number(apache.port()))
        .replace("SQUID", QByteArray::number(squid.port()))
        .replace("TLS", QByteArray::number(tls.port()));
}
} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void signsInToSite_data();
    void signsInToSite();
    void otherSiteNeverAsks();
    void endsWhileAsking_data();
    void endsWhileAsking();
    void signsInToProxy_data();
    void signsInToProxy();
};

void TestSignIn::signsInToSite_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("signedInto"); // the file only the user may have
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("times"); // signedInto served as the user
    const QByteArray right = QByteArray(Apache::User) + ':' + Apache::Password;
    const QByteArray wrong = QByteArray(Apache::User) + ':' + Wrong;
    const QByteArray basic = "/basic/index.html", digest = "/digest/index.html";
    QTest::newRow("Basic, right") << basic << basic << QByteArrayList{right} << true << 1;
    // The second box keeps the user name: only the password is typed again.
    QTest::newRow("Basic, wrong then right")
        << basic << basic << QByteArrayList{wrong, Apache::Password} << true << 1;
    QTest::newRow("Basic, cancel") << basic << basic << QByteArrayList{"cancel"} << false << 1;
    QTest::newRow("Digest, right") << digest << digest << QByteArrayList{right} << true << 1;
    QTest::newRow("Digest, wrong then cancel")
        << digest << digest << QByteArrayList{wrong, "cancel"} << false << 1;
    // A pop-up of the page asks over it (the link is clicked first).
    QTest::newRow("pop-up of the page")
        << QByteArray("/public/opener.html") << basic << QByteArrayList{right} << true << 1;
    // A resource of the page's own origin asks in the page's name.
    QTest::newRow("resource of the page's origin")
        << QByteArray("/public/own.html") << basic << QByteArrayList{right} << true << 1;
}

void TestSignIn::signsInToSite()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, signedInto);
    QFETCH(QByteArrayList, answers);
    QFETCH(bool, signedIn);
    QFETCH(int, times);
    Apache apache;
    QVERIFY(apache.isValid());
    QVERIFY(putPages(apache));
    Run run;
    QVERIFY(run.launchAt(apache.url(start)));
    if (start.endsWith("opener.html"))
        QVERIFY(clickUntilWindow(run.client, run.page(150, 50), SignInBox));
    for (const QByteArray &answer : answers)
        QVERIFY2(run.answer(answer), qPrintable(run.client.describe()));
    const QByteArray folder = signedInto.left(signedInto.lastIndexOf('/') + 1);
    if (signedIn) {
        // The page, and the resource of its own that it loads, as the user.
        QVERIFY2(waitUntil([&] { return apache.served(Apache::User, 404, folder + "shown.png"); }),
                 apache.log().constData());
        const QByteArray line = QByteArray(Apache::User) + " 200 " + signedInto;
        QVERIFY2(waitUntil([&] { return apache.log().split('\n').count(line) == times; }),
                 apache.log().constData());
    } else {
        // The server's own 401 page is what shows.
        QVERIFY2(waitUntil([&] { return apache.served("-", 404, "/public/denied.png"); }),
                 apache.log().constData());
        QVERIFY(!apache.log().contains("alice 200"));
    }
    QVERIFY(run.client.windows(SignInBox).isEmpty());
    run.checkLeftNothing();
}

void TestSignIn::otherSiteNeverAsks()
{
    Apache apache;
    QVERIFY(apache.isValid());
    Run run;
    Response challenge("denied", "text/plain", 401);
    challenge.extraHeaders << "WWW-Authenticate: Basic realm=\"Enter your bank password\"";
    run.server.serve("/other.png", challenge);
    QVERIFY(
        apache.put("/public/cross.html",
                   "<!doctype html><title>Page</title><img src=" + run.server.url("/other.png") +
                       " onerror=\"new Image().src='/public/after.png'\">"));
    QVERIFY(run.launchAt(apache.url("/public/cross.html")));
    QVERIFY2(waitUntil([&] { return apache.served("-", 404, "/public/after.png"); }),
             apache.log().constData());
    QCOMPARE(run.server.count("/other.png"), 1);
    QVERIFY(run.client.windows(SignInBox).isEmpty());
    run.checkLeftNothing();
}

void TestSignIn::endsWhileAsking_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("answer"); // typed just before the end, or nothing
    QTest::addColumn<bool>("byQuitMark");
    const QByteArray basic = "/basic/index.html", frame = "/public/own.html";
    const QByteArray right = QByteArray(Apache::User) + ':' + Apache::Password;
    QTest::newRow("x") << basic << QByteArray() << true;
    QTest::newRow("session end") << basic << QByteArray() << false;
    // The box of a frame's or a pop-up's challenge waits in the same nested
    // loop as the page's own.
    QTest::newRow("x, a frame asking") << frame << QByteArray() << true;
    QTest::newRow("session end, a frame asking") << frame << QByteArray() << false;
    QTest::newRow("x, two frames asking") << QByteArray("/public/two.html") << QByteArray() << true;
    QTest::newRow("x, a pop-up asking")
        << QByteArray("/public/opener.html") << QByteArray() << true;
    // The end comes while the answer is still on its way to the frame.
    QTest::newRow("x, a frame just signed in") << frame << right << true;
    QTest::newRow("session end, a frame just signed in") << frame << right << false;
}

void TestSignIn::endsWhileAsking()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, answer);
    QFETCH(bool, byQuitMark);
    Apache apache;
    QVERIFY(apache.isValid());
    QVERIFY(putPages(apache));
    Run run;
    QVERIFY(run.launchAt(apache.url(start)));
    if (start.endsWith("opener.html"))
        QVERIFY(clickUntilWindow(run.client, run.page(150, 50), SignInBox));
    if (answer.isEmpty()) {
        QVERIFY(run.box());
        type(Apache::User);
    } else {
        QVERIFY2(run.answer(answer), qPrintable(run.client.describe()));
    }
    const QList<qulonglong> asked = run.client.windows(SignInBox);
    if (byQuitMark)
        clickAt(quitMarkCentre(run.client.geometry()));
    else
        ::kill(static_cast<pid_t>(run.client.pid()), SIGTERM);
    // A challenge that comes once the end has begun (the next frame's) is
    // answered Cancel with no box of its own.
    bool askedAgain = false;
    waitUntil(
        [&] {
            for (qulonglong box : run.client.windows(SignInBox))
                askedAgain = askedAgain || !asked.contains(box);
            return !run.client.running();
        },
        15000);
    QCOMPARE(run.client.waitForExit(), 0);
    QVERIFY(!askedAgain);
    // The box answered Cancel: nobody signed in.
    if (answer.isEmpty())
        QVERIFY(!apache.log().contains("alice"));
}

void TestSignIn::signsInToProxy_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("environment"); // NAME=VALUE for the client
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("proxied"); // what squid served, as METHOD URL
    const QByteArray page = "http://kestrune.test:APACHE/public/index.html";
    const QByteArray loopbackPage = "http://127.0.0.1:APACHE/public/index.html";
    QTest::newRow("server, plain http")
        << QByteArray("ProxyServer=127.0.0.1:SQUID\n") << QByteArray() << page << "GET " + page;
    QTest::newRow("per scheme, https by CONNECT")
        << QByteArray("ProxyServer=http=127.0.0.1:SQUID;https=127.0.0.1:SQUID\n") << QByteArray()
        << QByteArray("https://kestrune.test:TLS/start") << QByteArray("CONNECT kestrune.test:TLS");
    QTest::newRow("PAC over http")
        << QByteArray("ProxyPacUrl=http://127.0.0.1:APACHE/public/proxy.pac\n") << QByteArray()
        << page << "GET " + page;
    QTest::newRow("PAC from a file")
        << QByteArray("ProxyPacUrl=file://PACFILE\n") << QByteArray() << page << "GET " + page;
    // Without the keys the engine goes by the environment, as it always did.
    QTest::newRow("no keys, the environment's http_proxy")
        << QByteArray() << QByteArray("http_proxy=http://127.0.0.1:SQUID") << page << "GET " + page;
    // Loopback addresses go through the proxy once the list says so...
    QTest::newRow("loopback not bypassed")
        << QByteArray("ProxyServer=http://127.0.0.1:SQUID\nProxyBypassList=<-loopback>\n")
        << QByteArray() << loopbackPage << "GET " + loopbackPage;
    // ... and a block the list names goes direct, with no box.
    QTest::newRow("bypassed by CIDR")
        << QByteArray("ProxyServer=127.0.0.1:SQUID\nProxyBypassList=<-loopback>;*.corp.example;"
                      "127.0.0.0/8\n")
        << QByteArray() << loopbackPage << QByteArray();
}

void TestSignIn::signsInToProxy()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, proxied);
    Apache apache;
    QVERIFY(apache.isValid());
    Squid squid;
    QVERIFY2(squid.isValid(), "squid did not start");
    Run run(true);
    QVERIFY(run.authority.isValid());
    run.server.serveHtml("/start", "<!doctype html><title>Page</title>");
    QVERIFY(apache.put("/public/proxy.pac",
                       withPorts("function FindProxyForURL(url, host) { return host == "
                                 "'kestrune.test' ? 'PROXY 127.0.0.1:SQUID' : 'DIRECT'; }",
                                 apache, squid, run.server)));
    const auto fill = [&](QByteArray text) {
        return withPorts(text.replace("PACFILE", apache.file("/public/proxy.pac").toUtf8()), apache,
                         squid, run.server);
    };
    settings = fill(settings);
    url = fill(url);
    proxied = fill(proxied);
    if (!environment.isEmpty()) {
        environment = fill(environment);
        const qsizetype equals = environment.indexOf('=');
        run.client.environment().insert(QString::fromLatin1(environment.left(equals)),
                                        QString::fromLatin1(environment.mid(equals + 1)));
    }
    QVERIFY(run.launchAt(url, settings));
    if (proxied.isEmpty()) {
        QVERIFY2(waitUntil([&] { return apache.served("-", 200, "/public/index.html"); }),
                 apache.log().constData());
        QVERIFY(waitUntil([&] { return apache.served("-", 404, "/public/shown.png"); }));
        // Only the test's own probe of its port, no request.
        QVERIFY2(!squid.log().contains("GET"), squid.log().constData());
        QVERIFY(run.client.windows(SignInBox).isEmpty());
    } else {
        const QByteArray right = QByteArray(Apache::User) + ':' + Apache::Password;
        QVERIFY2(run.answer(right), qPrintable(run.client.describe()));
        const QByteArrayList request = proxied.split(' ');
        QVERIFY2(waitUntil([&] { return squid.served(Apache::User, request[0], request[1]); }),
                 squid.log().constData());
        // The test's certificate names 127.0.0.1, not the proxied host: the
        // handshake through the tunnel is what shows the tunnel was let through.
        if (proxied.startsWith("CONNECT"))
            QVERIFY(waitUntil([&] { return run.server.handshakes() > 0; }));
        else
            QVERIFY(waitUntil([&] { return apache.served("-", 404, "/public/shown.png"); }));
    }
    run.checkLeftNothing();
}

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
