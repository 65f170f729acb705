// The proxy keys of settings.ini as the engine's switches: each value taken
// only in Chromium's syntax, none able to bring in another switch.
#include "network/proxyswitches.h"

#include <QTest>

// Feeds proxySwitches() three setting texts and compares the single line of switches it returns.
// switches_data() fills a table and Qt Test runs switches() once for each row, so a new case needs
// a row and no new code. Each text is judged by itself: a malformed one is left out whole, while
// the others still come through, in the order server, PAC, bypass.
class TestProxySwitches : public QObject
{
    Q_OBJECT
private slots:
    void switches_data();
    void switches();
};

void TestProxySwitches::switches_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("pac");
    QTest::addColumn<QString>("bypass");
    QTest::addColumn<QByteArray>("switches");
    // Three null strings give an empty line; QByteArray counts null and empty as equal, so either
    // result passes.
    QTest::newRow("none") << QString() << QString() << QString() << QByteArray();
    QTest::newRow("host:port") << "proxy.corp.example:3128" << QString() << QString()
                               << QByteArray("--proxy-server=proxy.corp.example:3128");
    QTest::newRow("scheme, IPv6") << "socks5://[::1]:1080" << QString() << QString()
                                  << QByteArray("--proxy-server=socks5://[::1]:1080");
    QTest::newRow("per scheme, a fallback list")
        << "http=p1:3128;https=p2:3129,direct://" << QString() << QString()
        << QByteArray("--proxy-server=http=p1:3128;https=p2:3129,direct://");
    // The switches are joined by one space each, which is why a value may not hold a space of its
    // own.
    QTest::newRow("all three")
        << "127.0.0.1:3128"
        << "file:///etc/kestrune/proxy.pac"
        << "<local>;*.corp.example;10.0.0.0/8;<-loopback>"
        << QByteArray("--proxy-server=127.0.0.1:3128 --proxy-pac-url=file:///etc/kestrune/"
                      "proxy.pac --proxy-bypass-list=<local>;*.corp.example;10.0.0.0/8;"
                      "<-loopback>");
    QTest::newRow("PAC over https with a port")
        << QString() << "https://wpad.corp.example:8443/proxy.pac?v=2" << QString()
        << QByteArray("--proxy-pac-url=https://wpad.corp.example:8443/proxy.pac?v=2");
    // What would become another switch, or is no proxy at all, is left out
    // and the rest kept.
    QTest::newRow("another switch after a space")
        << "proxy:3128 --no-sandbox" << QString() << "<local>"
        << QByteArray("--proxy-bypass-list=<local>");
    QTest::newRow("a switch for a value")
        << "--no-sandbox" << QString() << QString() << QByteArray();
    QTest::newRow("quotes") << "\"proxy:3128\"" << QString() << QString() << QByteArray();
    // A blank at the end refuses the value too: it is not trimmed to "proxy:3128".
    QTest::newRow("a tab") << "proxy:3128\t" << QString() << QString() << QByteArray();
    QTest::newRow("non-ASCII host")
        << QString::fromUtf8("pr\xc3\xb6xy:3128") << QString() << QString() << QByteArray();
    // 65535 is the highest port, so this is the first number past the range.
    QTest::newRow("port out of range") << "proxy:65536" << QString() << QString() << QByteArray();
    QTest::newRow("unknown proxy scheme")
        << "ftp://proxy:21" << QString() << QString() << QByteArray();
    // The word before "=" names the URLs the proxy serves; http= and https= pass above, gopher=
    // does not.
    QTest::newRow("unknown URL scheme")
        << "gopher=proxy:70" << QString() << QString() << QByteArray();
    QTest::newRow("PAC of another scheme")
        << QString() << "ftp://wpad/proxy.pac" << QString() << QByteArray();
    // Three slashes leave the host empty, which http may not have; the file URL above is taken
    // without one.
    QTest::newRow("PAC without a host")
        << QString() << "http:///proxy.pac" << QString() << QByteArray();
    QTest::newRow("bypass with a space")
        << QString() << QString() << "<local>; *.corp.example" << QByteArray();
    QTest::newRow("bypass CIDR out of range")
        << QString() << QString() << "10.0.0.0/x" << QByteArray();
}

void TestProxySwitches::switches()
{
    QFETCH(QString, server);
    QFETCH(QString, pac);
    QFETCH(QString, bypass);
    QFETCH(QByteArray, switches);
    QCOMPARE(proxySwitches(server, pac, bypass), switches);
}

QTEST_GUILESS_MAIN(TestProxySwitches)
#include "tst_proxyswitches.moc"
