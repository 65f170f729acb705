// Client certificates as a person meets them: a site (nginx) that admits only
// a certificate of its authority's; the user's certificate in ~/.pki/nssdb.
// The box names the host and lists the certificate with its issuer and
// expiry (read as an assistive technology reads it); Return sends it,
// Escape goes on without one (the site's refusal), "x" still ends the
// client; the issuer of settings.ini's AutoSelectCertificateIssuer sends it
// without a box. The store is read, never written.
#include "accessibilitybus.h"
#include "clientrun.h"
#include "pages.h"
#include "privaterun.h"
#include "testauthority.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString UserName = QStringLiteral("Kestrune Test User");
const QString AuthorityName = QStringLiteral("Kestrune Test Authority");

// nginx from a private configuration on a free loopback port, one process,
// its log lines "STATUS URI VERIFY DN" for what it saw of each request.
class CertificateSite
{
public:
    explicit CertificateSite(const TestAuthority &authority)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return;
        m_port = probe.serverPort();
        probe.close();
        const QByteArray conf =
            "master_process off;\npid " + path("nginx.pid") + ";\nerror_log " + path("error.log") +
            ";\nevents {}\nhttp {\n"
            "log_format seen '$status $request_uri $ssl_client_verify $ssl_client_s_dn';\n"
            "access_log " +
            path("access.log") + " seen;\n" + temp("client_body") + temp("proxy") +
            temp("fastcgi") + temp("uwsgi") + temp("scgi") +
            "server {\nlisten 127.0.0.1:" + QByteArray::number(m_port) + " ssl;\n" +
            "ssl_certificate " + authority.file("server.pem").toUtf8() + ";\n" +
            "ssl_certificate_key " + authority.file("server.key").toUtf8() + ";\n" +
            "ssl_client_certificate " + authority.file("ca.pem").toUtf8() + ";\n" +
            "ssl_verify_client on;\n"
            "location = /favicon.ico { return 404; }\n"
            "location / { default_type text/html; return 200 \"<body style='background:#00ff00'>"
            "<h1>Signed in: $ssl_client_s_dn</h1></body>\"; }\n}\n}\n";
        QFile f(path("nginx.conf"));
        if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size())
            return;
        f.close();
        m_nginx.setProcessChannelMode(QProcess::MergedChannels);
        m_nginx.start(QStringLiteral("nginx"), {"-c", m_dir.filePath(QStringLiteral("nginx.conf")),
                                                "-p", m_dir.path(), "-g", "daemon off;"});
        m_ready = m_nginx.waitForStarted() && waitUntil([&] {
                      QTcpSocket s;
                      s.connectToHost(QHostAddress::LocalHost, m_port);
                      return s.waitForConnected(200);
                  });
        if (!m_ready)
            qWarning("nginx did not start: %s", m_nginx.readAll().constData());
    }
    ~CertificateSite() { stopProcess(m_nginx); }

    bool isReady() const { return m_ready; }
    QByteArray url() const { return "https://127.0.0.1:" + QByteArray::number(m_port) + "/start"; }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(m_port); }
    // What the site logged of its start page's requests.
    QByteArrayList seen() const
    {
        QFile f(path("access.log"));
        QByteArrayList lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.contains(" /start "))
                    lines << line.trimmed();
        return lines;
    }

private:
    QByteArray path(const char *name) const { return m_dir.filePath(QLatin1String(name)).toUtf8(); }
    QByteArray temp(const char *name) const
    {
        return QByteArray(name) + "_temp_path " + path(name) + ";\n";
    }

    QTemporaryDir m_dir;
    QProcess m_nginx;
    quint16 m_port = 0;
    bool m_ready = false;
};

struct Authority {
    TestAuthority authority;
};
struct Fixture : Authority, PrivateRun {
    CertificateSite site{authority};
    AccessibilityBus bus;

    QString store() const { return home.folder("HOME") + QStringLiteral("/.pki/nssdb"); }
};

// The box's title for site, as a window title pattern.
QString boxTitle(const CertificateSite &site)
{
    return QStringLiteral("^Select a certificate for %1$")
        .arg(QRegularExpression::escape(QString::fromLatin1(site.host())));
}
} // namespace

class TestClientCertificates : public QObject
{
    Q_OBJECT
private slots:
    void certificateAskedFor_data();
    void certificateAskedFor();
    void popupClosedWhileAsked();
};

void TestClientCertificates::certificateAskedFor_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("answer");  // the key pressed in the box; none: no box
    QTest::addColumn<QByteArray>("seen"); // the site's log of the start page; empty: none

    const QByteArray admitted = "200 /start SUCCESS CN=" + UserName.toUtf8();
    QTest::newRow("chosen: Return") << QByteArray() << "Return" << admitted;
    QTest::newRow("cancelled: Escape, the site refuses")
        << QByteArray() << "Escape" << QByteArray("400 /start NONE -");
    QTest::newRow("the quit mark while the box is open") << QByteArray() << "x" << QByteArray();
    QTest::newRow("auto-selected by its issuer")
        << "AutoSelectCertificateIssuer=" + AuthorityName.toUtf8() + "\n"
        << QString() << admitted;
    QTest::newRow("another issuer named: asked")
        << QByteArray("AutoSelectCertificateIssuer=Another Authority\n") << "Return" << admitted;
}

void TestClientCertificates::certificateAskedFor()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, answer);
    QFETCH(QByteArray, seen);

    Fixture f;
    QVERIFY(f.authority.isValid());
    QVERIFY(f.site.isReady());
    QVERIFY(f.authority.makeStoreTrustingIt(f.store()));
    QVERIFY(f.authority.addPersonalCertificate(f.store(), UserName));
    if (!f.bus.start(true))
        QFAIL(qPrintable(f.bus.error()));
    f.bus.applyTo(f.client.environment());
    QVERIFY(f.launchAt(f.site.url(), settings));

    const QString title = QStringLiteral("^Select a certificate for %1$")
                              .arg(QRegularExpression::escape(QString::fromLatin1(f.site.host())));
    if (answer.isEmpty()) {
        QVERIFY2(waitUntil([&] { return !f.site.seen().isEmpty(); }),
                 qPrintable(f.client.describe()));
        QCOMPARE(f.client.windows(title), QList<qulonglong>());
    } else {
        const qulonglong box = f.client.waitForWindow(title);
        QVERIFY2(box, qPrintable(f.client.describe()));
        // Over its window, which stays where it was.
        QVERIFY(f.client.geometry().contains(windowGeometry(box).center()));
        // The certificate, as the store holds it: its subject, issuer and expiry.
        const QSslCertificate user =
            QSslCertificate::fromPath(f.authority.file("user.pem")).value(0);
        QVERIFY(!user.isNull());
        const QString row = QStringLiteral("%1, issued by %2, valid until %3")
                                .arg(UserName, AuthorityName,
                                     user.expiryDate().toUTC().date().toString(Qt::ISODate));
        QStringList names;
        QVERIFY2(waitUntil([&] {
                     names = showingAccessibleNames(f.bus, f.client.pid());
                     return names.contains(row);
                 }),
                 qPrintable(names.join(u'\n')));
        // Nothing went to the site while the box is open.
        QCOMPARE(f.site.seen(), QByteArrayList());
        if (answer == QLatin1String("x")) {
            QCOMPARE(quitClient(f.client), 0);
        } else {
            xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
            xdo({QStringLiteral("key"), answer});
            QVERIFY(waitUntil([&] { return f.client.windows(title).isEmpty(); }));
        }
    }
    if (!seen.isEmpty()) {
        QVERIFY2(waitUntil([&] { return !f.site.seen().isEmpty(); }),
                 qPrintable(f.client.describe()));
        QCOMPARE(f.site.seen().value(0), seen);
        QCOMPARE(quitClient(f.client), 0);
    }
    // The store is as it was, and nothing else was left behind.
    const QStringList written = f.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
    QCOMPARE(f.client.standardOutput(), QByteArray());
    QCOMPARE(f.client.standardError(), QByteArray());
}

void TestClientCertificates::popupClosedWhileAsked()
{
    // A pop-up's page asks; the pop-up is closed with the question open.
    Fixture f;
    QVERIFY(f.authority.isValid());
    QVERIFY(f.site.isReady());
    QVERIFY(f.authority.makeStoreTrustingIt(f.store()));
    QVERIFY(f.authority.addPersonalCertificate(f.store(), UserName));
    f.server.serveHtml("/start", colouredPage("white", "<script>addEventListener('click', () => "
                                                       "open('" +
                                                           f.site.url() +
                                                           "', 'pop', 'width=600,height=400'));"
                                                           "</script>"));
    QVERIFY(f.start("/start"));
    const QString title = boxTitle(f.site);
    const qulonglong box = clickUntilWindow(f.client, f.page(200, 200), title);
    QVERIFY2(box, qPrintable(f.client.describe()));
    // The pop-up has no title yet: its page has not loaded.
    QList<qulonglong> popups = windowsOf(f.client.pid());
    popups.removeAll(f.client.mainWindow());
    popups.removeAll(box);
    QCOMPARE(popups.size(), 1);
    requestClose(popups.first());
    QVERIFY2(waitUntil([&] { return windowsOf(f.client.pid()).size() == 1; }),
             qPrintable(f.client.describe()));
    // The question went with its page; the main window goes on.
    QVERIFY(f.client.windows(title).isEmpty());
    QCOMPARE(quitClient(f.client), 0);
    const QStringList written = f.written();
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
    QCOMPARE(f.client.standardOutput(), QByteArray());
    QCOMPARE(f.client.standardError(), QByteArray());
}

QTEST_MAIN(TestClientCertificates)
#include "tst_clientcertificates.moc"
