// The start URL reaches the engine as the engine reads the same text itself:
// the request that the client makes for DefaultURL is compared with what the
// same engine makes of that text in a page (new URL(text)).
//
// Every request goes to the loopback server as to a proxy, loopback
// addresses included, so that hosts of any name can be tried while nothing
// but 127.0.0.1 is ever contacted; a proxy is asked with the full URL.
#include "clientrun.h"
#include "loopbackserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <iterator>

namespace
{
// {origin} stands for http://127.0.0.1:P, {host} for 127.0.0.1:P.
struct StartText {
    const char *name;
    const char *text; // UTF-8, as settings.ini holds it
};

const StartText Texts[] = {
    {"plain", "{origin}/plain?a=1"},
    {"percent signs without two digits", "{origin}/a%zz/b%2/c%"},
    {"percent signs in query and fragment", "{origin}/q?x=%zz&y=%#f%zz"},
    {"backslashes in the path", "{origin}/a\\b\\c"},
    {"backslashes for the slashes", "http:\\\\{host}\\back"},
    {"spaces", "{origin}/a b?c d#e f"},
    {"odd path characters", "{origin}/p^|[]{}`'\"<>!$&()*+,;=:@~"},
    {"odd query characters", "{origin}/q?a=^|[]{}`\\'\"<>&b=%2f"},
    {"escapes as written", "{origin}/%41%7e%2f%5c%c3%a9?%41%2F"},
    {"dot segments and case", "HTTP://127.0.0.1:{port}/./a/../B/%2e%2E/c"},
    {"non-ASCII path, query and fragment",
     "{origin}/caf\xc3\xa9/\xe2\x82\xac?\xc3\xa9=\xc3\xbc#\xc3\x9f"},
    {"non-ASCII host", "http://b\xc3\xbc"
                       "cher.test/pfad?q=1"},
    {"non-ASCII host with sharp s", "http://fa\xc3\x9f.test/"},
    {"full-width host", "http://\xef\xbc\xa5\xef\xbc\xb8.test/"},
    {"IPv6 loopback host", "http://[0:0::1]:{port}/v6"},
    {"user and password", "http://user:pass@{host}/cred"},
    {"odd user and password", "http://us%zzer:pa ss@{host}/cred"},
    {"odd fragment", "{origin}/frag#a b%zz\\^{}"},
    {"tab inside", "{origin}/t\tab"},
    {"controls around", "\x01{origin}/controls\x02"},
};

QString startText(const StartText &t, quint16 port)
{
    return QString::fromUtf8(t.text)
        .replace(QStringLiteral("{origin}"), QStringLiteral("http://{host}"))
        .replace(QStringLiteral("{host}"), QStringLiteral("127.0.0.1:{port}"))
        .replace(QStringLiteral("{port}"), QString::number(port));
}

// What the engine makes of a text: the URL; the request line's target as a
// proxy is asked for it (no user name or password, no fragment); the address
// of the document loaded from it (no user name or password).
struct Reading {
    QString href;
    QByteArray target;
    QString location;
};

QByteArray origin(quint16 port)
{
    return "http://127.0.0.1:" + QByteArray::number(port);
}

void useServerAsProxy(ClientRun &client, quint16 port)
{
    client.environment().insert(
        QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
        QStringLiteral("--proxy-server=127.0.0.1:%1 --proxy-bypass-list=<-loopback>").arg(port));
}

// The path part of a full request target: what the server looks pages up by.
QByteArray routeOf(const QByteArray &target)
{
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}
} // namespace

class TestStartUrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void requestIsTheEnginesReading_data();
    void requestIsTheEnginesReading();

private:
    LoopbackServer m_server;
    QHash<QString, Reading> m_readings;
};

void TestStartUrl::initTestCase()
{
    // One run of the client reads every text in a page of its own.
    QJsonArray texts;
    for (const StartText &t : Texts)
        texts << startText(t, m_server.port());
    const QByteArray page =
        "<!doctype html><title>Reading</title><script>"
        "const texts = " +
        QJsonDocument(texts).toJson(QJsonDocument::Compact) +
        ";\n"
        "Promise.all(texts.map((t, i) => { let r;"
        "  try { const u = new URL(t);"
        "        r = [u.href, u.protocol + '//' + u.host + u.pathname + u.search];"
        "        u.username = u.password = ''; r.push(u.href); }"
        "  catch (e) { r = null; }"
        "  return fetch('/report?' + i + '=' + encodeURIComponent(JSON.stringify(r))); }))"
        ".then(() => fetch('/done'));</script>";
    m_server.serveHtml(origin(m_server.port()) + "/reading", page);
    ClientRun client;
    useServerAsProxy(client, m_server.port());
    client.writeSettings("[Browser]\nDefaultURL=" + origin(m_server.port()) + "/reading\n");
    QVERIFY(client.start());
    QVERIFY(waitUntil([&] { return m_server.count(origin(m_server.port()) + "/done") > 0; }));
    for (const SeenRequest &r : m_server.requestsFor(origin(m_server.port()) + "/report")) {
        const QByteArray query = r.query();
        const int eq = query.indexOf('=');
        const int i = query.left(eq).toInt();
        QVERIFY(eq > 0 && i >= 0 && i < int(std::size(Texts)));
        const QJsonArray reading =
            QJsonDocument::fromJson(QByteArray::fromPercentEncoding(query.mid(eq + 1))).array();
        QVERIFY2(reading.size() == 3, Texts[i].name); // every text is a URL given in full
        m_readings.insert(QString::fromLatin1(Texts[i].name),
                          {reading.at(0).toString(), reading.at(1).toString().toUtf8(),
                           reading.at(2).toString()});
    }
    QCOMPARE(m_readings.size(), qsizetype(std::size(Texts)));
    QCOMPARE(quitClient(client), 0);
}

void TestStartUrl::requestIsTheEnginesReading_data()
{
    QTest::addColumn<QString>("text");
    for (const StartText &t : Texts)
        QTest::newRow(t.name) << startText(t, m_server.port());
}

void TestStartUrl::requestIsTheEnginesReading()
{
    QFETCH(QString, text);
    const Reading reading = m_readings.value(QString::fromLatin1(QTest::currentDataTag()));
    qInfo("%s reads as %s", qPrintable(text), qPrintable(reading.href));
    m_server.clear();
    // The page at the reading tells where it believes itself to be (asking
    // without the user name and password, which a page's requests may not carry).
    m_server.serveHtml(
        routeOf(reading.target),
        "<!doctype html><title>Start</title><script>"
        "fetch(location.origin + '/seen?' + encodeURIComponent(location.href));</script>");

    ClientRun client;
    useServerAsProxy(client, m_server.port());
    client.writeSettings("[Browser]\nDefaultURL=" + text.toUtf8() + "\n");
    QVERIFY(client.start());
    QVERIFY(waitUntil([&] { return !m_server.requests().isEmpty(); }));
    QCOMPARE(m_server.requests().first().method, QByteArray("GET"));
    QCOMPARE(m_server.requests().first().target, reading.target);

    QByteArray seen;
    QVERIFY(waitUntil([&] {
        for (const SeenRequest &r : m_server.requests())
            if (r.path().endsWith("/seen"))
                seen = r.query();
        return !seen.isEmpty();
    }));
    QCOMPARE(QUrl::fromPercentEncoding(seen), reading.location);
    QCOMPARE(quitClient(client), 0);
    QCOMPARE(client.standardError(), QByteArray());
}

QTEST_MAIN(TestStartUrl)
#include "tst_starturl.moc"
