// Where a link may go, which hosts are the service's, and what the caption
// strip says of a page that is not.
#include "core/hostpatterns.h"
#include "frame/pagehostlabel.h"
#include "permissions/linkroute.h"
#include "permissions/pagehost.h"
#include "permissions/schemebox.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

Q_DECLARE_METATYPE(LinkRoute)

namespace
{
using Nav = QWebEnginePage::NavigationType;

const ServiceHostSet Hosts =
    ServiceHostSet::of(QStringLiteral("https://app.kestrune.com/login"),
                       QStringLiteral("*.kestrune.com,login.example-idp.com,intranet:8080"));
const ServiceHostSet NoKey =
    ServiceHostSet::of(QStringLiteral("https://app.kestrune.com/login"), {});
} // namespace

class TestLinkRoute : public QObject
{
    Q_OBJECT
private slots:
    void hostPatterns_data();
    void hostPatterns();
    void serviceHosts_data();
    void serviceHosts();
    void route_data();
    void route();
    void pageHost_data();
    void pageHost();
    void popupTitle_data();
    void popupTitle();
    void schemeQuestion();
    void hostFitsTheStrip_data();
    void hostFitsTheStrip();
};

void TestLinkRoute::hostPatterns_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << "intranet" << 80 << "intranet" << true;
    QTest::newRow("either case") << "InTranet" << 80 << "intranet" << true;
    QTest::newRow("star: a subdomain") << "a.b.corp.test" << 443 << "*.corp.test" << true;
    QTest::newRow("star: not the parent") << "corp.test" << 443 << "*.corp.test" << false;
    QTest::newRow("star: not a longer name") << "evilcorp.test" << 443 << "*.corp.test" << false;
    QTest::newRow("star in the middle") << "app1.corp.test" << 443 << "app*.corp.test" << true;
    QTest::newRow("second of a list") << "b.test" << 80 << "a.test,b.test" << true;
    QTest::newRow("its port") << "intranet" << 8080 << "intranet:8080" << true;
    QTest::newRow("another port") << "intranet" << 80 << "intranet:8080" << false;
    QTest::newRow("a suffix only") << "intranet.evil" << 80 << "intranet" << false;
    QTest::newRow("no list") << "a.test" << 80 << "" << false;
    QTest::newRow("not a list") << "a.test" << 80 << "a.test b.test" << false;
    QTest::newRow("no host") << "" << 80 << "*" << false;
}

void TestLinkRoute::hostPatterns()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, list);
    QFETCH(bool, matches);
    QCOMPARE(hostMatchesPatternList(host.toStdU16String(), port, list.toStdU16String()), matches);
}

void TestLinkRoute::serviceHosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("service");
    QTest::newRow("the start URL's host, another port") << "https://app.kestrune.com:8443/" << true;
    QTest::newRow("a pattern's") << "https://docs.kestrune.com/a" << true;
    QTest::newRow("the sign-in host") << "https://login.example-idp.com/" << true;
    QTest::newRow("port of a pattern") << "http://intranet:8080/" << true;
    QTest::newRow("another port than the pattern's") << "http://intranet/" << false;
    QTest::newRow("another site") << "https://other.example/" << false;
    QTest::newRow("a look-alike, punycode") << "https://app.xn--kstrune-7gg.com/" << false;
    // Cyrillic "е" (U+0435) in place of "e": its ASCII form is not the start host.
    QTest::newRow("a look-alike in Unicode")
        << QStringLiteral("https://app.k\u0435strune.com/") << false;
    QTest::newRow("no host") << "data:text/html,x" << false;
}

void TestLinkRoute::serviceHosts()
{
    QFETCH(QString, url);
    QFETCH(bool, service);
    QCOMPARE(Hosts.contains(QUrl(url)), service);
}

void TestLinkRoute::route_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<Nav>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("userClick");
    QTest::addColumn<bool>("key"); // ServiceHosts set
    QTest::addColumn<LinkRoute>("route");
    const Nav link = QWebEnginePage::NavigationTypeLinkClicked;
    const QString other = QStringLiteral("https://other.example/");
    const QString service = QStringLiteral("https://docs.kestrune.com/");
    QTest::newRow("clicked to another site")
        << other << link << true << true << true << LinkRoute::Desktop;
    QTest::newRow("clicked to another site, plain http")
        << "http://other.example/" << link << true << true << true << LinkRoute::Desktop;
    QTest::newRow("clicked to the service")
        << service << link << true << true << true << LinkRoute::Stay;
    QTest::newRow("clicked, no ServiceHosts")
        << other << link << true << true << false << LinkRoute::Stay;
    QTest::newRow("a script's, no click")
        << other << link << true << false << true << LinkRoute::Stay;
    QTest::newRow("a redirect after a click") << other << QWebEnginePage::NavigationTypeRedirect
                                              << true << true << true << LinkRoute::Stay;
    QTest::newRow("a form posted on a click")
        << other << QWebEnginePage::NavigationTypeFormSubmitted << true << true << true
        << LinkRoute::Stay;
    QTest::newRow("typed") << other << QWebEnginePage::NavigationTypeTyped << true << true << true
                           << LinkRoute::Stay;
    QTest::newRow("a frame's link") << other << link << false << true << true << LinkRoute::Stay;
    QTest::newRow("an empty window")
        << QString() << link << true << false << true << LinkRoute::Stay;
    QTest::newRow("about:blank") << "about:blank" << link << true << false << true
                                 << LinkRoute::Stay;
    QTest::newRow("data:") << "data:text/html,x" << link << true << true << true << LinkRoute::Stay;
    QTest::newRow("blob:") << "blob:https://other.example/1" << link << true << true << true
                           << LinkRoute::Stay;
    QTest::newRow("file:") << "file:///tmp/a" << link << true << true << true << LinkRoute::Stay;
    QTest::newRow("the PDF viewer's") << "chrome-extension://mhjfbmdgcfjbbpaeojofohoefgiehjai/"
                                      << link << false << false << true << LinkRoute::Stay;
    QTest::newRow("mailto: clicked")
        << "mailto:a@b.test" << link << true << true << false << LinkRoute::Desktop;
    QTest::newRow("MAILTO: clicked")
        << "MAILTO:a@b.test" << link << true << true << false << LinkRoute::Desktop;
    QTest::newRow("mailto: by a script")
        << "mailto:a@b.test" << link << true << false << false << LinkRoute::Refuse;
    QTest::newRow("tel: clicked") << "tel:+4912345" << link << true << true << false
                                  << LinkRoute::Ask;
    QTest::newRow("web+probe: clicked in a frame")
        << "web+probe:x" << link << false << true << true << LinkRoute::Ask;
    QTest::newRow("tel: by a script")
        << "tel:+4912345" << link << true << false << true << LinkRoute::Refuse;
    QTest::newRow("an unknown scheme, a redirect without a click")
        << "zoommtg://x" << QWebEnginePage::NavigationTypeRedirect << true << false << false
        << LinkRoute::Refuse;
}

void TestLinkRoute::route()
{
    QFETCH(QString, url);
    QFETCH(Nav, type);
    QFETCH(bool, mainFrame);
    QFETCH(bool, userClick);
    QFETCH(bool, key);
    QFETCH(LinkRoute, route);
    QCOMPARE(linkRoute(QUrl(url), type, mainFrame, userClick, key ? Hosts : NoKey), route);
}

void TestLinkRoute::pageHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::newRow("the service's") << "https://app.kestrune.com/x" << QString() << QString();
    QTest::newRow("a pattern's") << "https://docs.kestrune.com/x" << QString() << QString();
    QTest::newRow("the empty page") << "about:blank" << QString() << QString();
    QTest::newRow("another site") << "https://other.example/a?b"
                                  << "other.example"
                                  << "Page of other.example";
    QTest::newRow("plain http") << "http://other.example:8080/"
                                << "Not secure: other.example"
                                << "Not secure: other.example";
    QTest::newRow("plain http to the service")
        << "http://app.kestrune.com/" << QString() << QString();
    QTest::newRow("a look-alike, in ASCII")
        << QStringLiteral("https://app.k\u0435strune.com/") << "app.xn--kstrune-7gg.com"
        << "Page of app.xn--kstrune-7gg.com";
    QTest::newRow("upper case") << "https://OTHER.Example/"
                                << "other.example"
                                << "Page of other.example";
    QTest::newRow("a blob of another site") << "blob:https://other.example/1"
                                            << "other.example"
                                            << "Page of other.example";
    QTest::newRow("a blob of the service")
        << "blob:https://app.kestrune.com/1" << QString() << QString();
    QTest::newRow("a file") << "file:///tmp/a.html"
                            << "file:"
                            << "Page of file:";
    QTest::newRow("markup in no host") << "data:text/html,<b>x</b>"
                                       << "data:"
                                       << "Page of data:";
}

void TestLinkRoute::pageHost()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    const PageHostText text = pageHostText(QUrl(url), Hosts);
    QCOMPARE(text.shown, shown);
    QCOMPARE(text.prefix + text.host, shown);
    QCOMPARE(text.accessibleName, name);
}

void TestLinkRoute::popupTitle_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("host and title") << "http://127.0.0.1:8080/p"
                                    << "Report"
                                    << "127.0.0.1 - Report";
    QTest::newRow("no title: the URL as the engine gives it") << "http://127.0.0.1:8080/p"
                                                              << "127.0.0.1:8080/p"
                                                              << "127.0.0.1";
    QTest::newRow("no title yet") << "https://other.example/" << QString() << "other.example";
    QTest::newRow("the empty page") << "about:blank" << QString() << QString();
    QTest::newRow("a look-alike host in ASCII")
        << QStringLiteral("https://k\u0435strune.com/") << "Kestrune"
        << "xn--kstrune-7gg.com - Kestrune";
}

void TestLinkRoute::popupTitle()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(::popupTitle(QUrl(url), title), expected);
}

void TestLinkRoute::schemeQuestion()
{
    QCOMPARE(::schemeQuestion(QUrl(QStringLiteral("web+probe:x"))),
             QStringLiteral("Open the program for web+probe: links?"));
    QCOMPARE(::schemeQuestion(QUrl(QStringLiteral("TEL:+49"))),
             QStringLiteral("Open the program for tel: links?"));
    QCOMPARE(schemeAsker(QUrl(QStringLiteral("https://Other.example:8443/a"))),
             QStringLiteral("other.example"));
    QCOMPARE(schemeAsker(QUrl(QStringLiteral("data:text/html,x"))), QStringLiteral("This page"));
}

void TestLinkRoute::hostFitsTheStrip_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("width");
    QTest::newRow("room enough") << "http://other.example/" << 1000;
    QTest::newRow("a long host: its start goes")
        << "https://a.very.long.name.of.a.host.under.other.example/" << 120;
    QTest::newRow("plain http: the prefix kept") << "http://a.very.long.name.other.example/" << 210;
    QTest::newRow("not even the prefix") << "http://a.long.name.other.example/" << 30;
}

void TestLinkRoute::hostFitsTheStrip()
{
    QFETCH(QString, url);
    QFETCH(int, width);
    const PageHostText text = pageHostText(QUrl(url), Hosts);
    const QFontMetrics metrics{QFont()};
    const QString fitted = fittedPageHost(text, metrics, width);
    QVERIFY(metrics.horizontalAdvance(fitted) <= width);
    if (metrics.horizontalAdvance(text.shown) <= width) {
        QCOMPARE(fitted, text.shown);
    } else if (metrics.horizontalAdvance(text.prefix + QChar(0x2026)) < width) {
        // The host's end names its site: it stays.
        QVERIFY2(fitted.startsWith(text.prefix + QChar(0x2026)), qPrintable(fitted));
        QVERIFY(text.host.endsWith(fitted.mid(text.prefix.size() + 1)));
        QVERIFY(fitted.endsWith(QStringLiteral("other.example")));
    } else {
        QVERIFY(fitted.size() < text.shown.size());
    }
}

// Font metrics want a GUI application; no display is needed (offscreen).
QTEST_MAIN(TestLinkRoute)
#include "tst_linkroute.moc"
