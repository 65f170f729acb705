// Single sign-on by the desk's Kerberos ticket: a realm of the test's own (a
// KDC on a loopback port, a user with a ticket from kinit, the service
// HTTP/localhost) and Apache's mod_auth_gssapi in front of a page that shows
// who signed in. The start page signs in at its first load, without a box,
// exactly when settings.ini names its host among the servers allowed; else the
// engine offers no token and the server's 401 page stays.
#include "clientrun.h"
#include "privatehome.h"
#include "signinservers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace
{
const QString Realm = QStringLiteral("KESTRUNE.TEST");
const QByteArray User = "user@KESTRUNE.TEST";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(500);
}

// One request as the server logged it: "request|status|user|Authorization".
struct LoggedRequest {
    QByteArray request, status, user, authorization;
};

// The requests without their tokens, for a failure's message.
QByteArray describe(const QList<LoggedRequest> &requests)
{
    QByteArray text;
    for (const LoggedRequest &r : requests)
        text += r.request + ' ' + r.status + ' ' + r.user + '\n';
    return text;
}
} // namespace

class TestSingleSignOn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startPageSignsInByTicket_data();
    void startPageSignsInByTicket();

private:
    QString path(const char *name) const { return m_work.filePath(QLatin1String(name)); }
    QProcessEnvironment kerberosEnvironment() const;
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {});
    QList<LoggedRequest> loggedSince(qsizetype offset) const;

    QTemporaryDir m_work;
    QProcess m_kdc, m_apache;
    quint16 m_webPort = 0;
};

QProcessEnvironment TestSingleSignOn::kerberosEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KRB5_CONFIG"), path("krb5.conf"));
    env.insert(QStringLiteral("KRB5_KDC_PROFILE"), path("kdc.conf"));
    env.insert(QStringLiteral("KRB5CCNAME"), QStringLiteral("FILE:") + path("ccache"));
    return env;
}

bool TestSingleSignOn::run(const QString &program, const QStringList &arguments,
                           const QByteArray &input)
{
    QProcess p;
    p.setProcessEnvironment(kerberosEnvironment());
    p.start(program, arguments);
    p.write(input);
    p.closeWriteChannel();
    const bool done =
        p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        qWarning().noquote() << program << arguments << p.readAllStandardError();
    return done;
}

void TestSingleSignOn::initTestCase()
{
    QVERIFY(m_work.isValid());
    // Apache's children may run as another user: they pass through, read the
    // keytab and run the page's script.
    QVERIFY(QFile::setPermissions(
        m_work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                           QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const quint16 kdcPort = freePort();
    m_webPort = freePort();
    QVERIFY(kdcPort && m_webPort);
    const QByteArray kdc = "127.0.0.1:" + QByteArray::number(kdcPort);
    const QByteArray work = QFile::encodeName(m_work.path());
    // No DNS in the way: the host is the URL's, the realm the default one.
    QVERIFY(writeFile(path("krb5.conf"), "[libdefaults]\n default_realm = " + Realm.toLatin1() +
                                             "\n dns_lookup_realm = false\n"
                                             " dns_lookup_kdc = false\n"
                                             " dns_canonicalize_hostname = false\n rdns = false\n"
                                             "[realms]\n " +
                                             Realm.toLatin1() + " = {\n  kdc = " + kdc + "\n }\n"));
    QVERIFY(writeFile(
        path("kdc.conf"),
        "[kdcdefaults]\n kdc_ports = " + QByteArray::number(kdcPort) + "\n kdc_tcp_ports = " +
            QByteArray::number(kdcPort) + "\n[realms]\n " + Realm.toLatin1() +
            " = {\n  database_name = " + work + "/principal\n  key_stash_file = " + work +
            "/stash\n  acl_file = " + work + "/kadm5.acl\n  kdc_listen = " + kdc +
            "\n  kdc_tcp_listen = " + kdc + "\n }\n[logging]\n kdc = FILE:" + work + "/kdc.log\n"));
    const QString admin = QStringLiteral("kadmin.local");
    QVERIFY(run(QStringLiteral("kdb5_util"),
                {QStringLiteral("create"), QStringLiteral("-s"), QStringLiteral("-r"), Realm,
                 QStringLiteral("-P"), QStringLiteral("master-secret")}));
    QVERIFY(run(admin, {QStringLiteral("-q"), QStringLiteral("addprinc -pw desk-secret user")}));
    QVERIFY(run(admin, {QStringLiteral("-q"), QStringLiteral("addprinc -randkey HTTP/localhost")}));
    QVERIFY(run(admin, {QStringLiteral("-q"),
                        QStringLiteral("ktadd -k %1 HTTP/localhost").arg(path("http.keytab"))}));
    QVERIFY(QFile::setPermissions(path("http.keytab"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    m_kdc.setProcessEnvironment(kerberosEnvironment());
    m_kdc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_kdc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_kdc.start(QStringLiteral("krb5kdc"), {QStringLiteral("-n")});
    QVERIFY(m_kdc.waitForStarted());
    QVERIFY(waitUntil([&] { return accepts(kdcPort); }));
    // The desk's ticket, forwardable so that it can be delegated.
    QVERIFY(run(QStringLiteral("kinit"), {QStringLiteral("-f"), QString::fromLatin1(User)},
                "desk-secret\n"));

    // The page names who signed in and whether a ticket was delegated, and
    // reports both back by a request the server logs.
    QVERIFY(QDir().mkpath(path("cgi")) && QDir().mkpath(path("delegated")));
    QVERIFY(QFile::setPermissions(path("delegated"), QFileDevice::Permissions(0x7777)));
    QVERIFY(writeFile(path("cgi/whoami"),
                      "#!/bin/sh\n"
                      "delegated=no\n"
                      "[ -n \"$KRB5CCNAME\" ] && [ -s \"${KRB5CCNAME#FILE:}\" ] && delegated=yes\n"
                      "printf 'Content-Type: text/html\\r\\n\\r\\n<!DOCTYPE html>"
                      "<p id=u>%s</p><script>fetch(\"/shown?\" + "
                      "encodeURIComponent(u.textContent) + \"&delegated=%s\")</script>\\n' "
                      "\"$REMOTE_USER\" \"$delegated\"\n"));
    QVERIFY(QFile::setPermissions(path("cgi/whoami"), QFile::ReadOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther |
                                                          QFile::ReadGroup | QFile::ExeGroup));
    const QByteArray modules = "/usr/lib/apache2/modules/";
    QByteArray conf = "ServerRoot " + work + "\nPidFile " + work + "/httpd.pid\nErrorLog " + work +
                      "/error.log\nListen 127.0.0.1:" + QByteArray::number(m_webPort) +
                      "\nServerName localhost\n";
    for (const char *module :
         {"mpm_prefork", "authn_core", "authz_core", "authz_user", "auth_gssapi", "alias", "cgi"})
        conf +=
            "LoadModule " + QByteArray(module) + "_module " + modules + "mod_" + module + ".so\n";
    conf += "StartServers 1\nDocumentRoot " + work +
            "/cgi\n"
            "LogFormat \"%r|%>s|%u|%{Authorization}i\" seen\nCustomLog " +
            work + "/access.log seen\nScriptAlias /signed-in " + work +
            "/cgi/whoami\n"
            "<Location /signed-in>\n AuthType GSSAPI\n AuthName \"Kestrune test\"\n"
            " GssapiCredStore keytab:" +
            work + "/http.keytab\n GssapiAllowedMech krb5\n GssapiDelegCcacheDir " + work +
            "/delegated\n Require valid-user\n</Location>\n";
    QVERIFY(writeFile(path("httpd.conf"), conf));
    m_apache.setProcessEnvironment(kerberosEnvironment());
    // Apache ends its whole process group when it stops: it gets one of its
    // own. Like the KDC it dies with the test, however that ends.
    m_apache.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_apache.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_apache.start(QStringLiteral("apache2"),
                   {QStringLiteral("-f"), path("httpd.conf"), QStringLiteral("-DFOREGROUND")});
    QVERIFY(m_apache.waitForStarted());
    QVERIFY2(waitUntil([&] { return accepts(m_webPort); }), readFile(path("error.log")));
}

void TestSingleSignOn::cleanupTestCase()
{
    stopProcess(m_apache);
    stopProcess(m_kdc);
}

QList<LoggedRequest> TestSingleSignOn::loggedSince(qsizetype offset) const
{
    QList<LoggedRequest> requests;
    for (const QByteArray &line : readFile(path("access.log")).mid(offset).split('\n')) {
        const QList<QByteArray> f = line.split('|');
        if (f.size() == 4)
            requests.append({f[0], f[1], f[2], f[3]});
    }
    return requests;
}

void TestSingleSignOn::startPageSignsInByTicket_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("delegated");
    QTest::newRow("host allowed") << QByteArray("AuthServerAllowlist=localhost\n") << true << false;
    // Qt WebEngine hands the engine's network service no delegation list,
    // whatever the switches say (seen on 6.4; its source of 6.8 and later is
    // the same): the server gets no ticket of the user's.
    QTest::newRow("among patterns, with its port, delegation asked")
        << QByteArray("AuthServerAllowlist=*.corp.test,localhost:{port}\n"
                      "AuthNegotiateDelegateAllowlist=*host\n")
        << true << false;
    QTest::newRow("no allowlist") << QByteArray() << false << false;
    QTest::newRow("host not allowed")
        << QByteArray("AuthServerAllowlist=*.corp.test,localhost:1\n") << false << false;
    QTest::newRow("a switch smuggled in the value")
        << QByteArray("AuthServerAllowlist=corp.test --auth-server-allowlist=localhost "
                      "--auth-server-whitelist=localhost\n")
        << false << false;
}

void TestSingleSignOn::startPageSignsInByTicket()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, signedIn);
    QFETCH(bool, delegated);
    const QByteArray port = QByteArray::number(m_webPort);
    const qsizetype logged = readFile(path("access.log")).size();

    PrivateHome home;
    ClientRun client;
    home.applyTo(client.environment());
    client.environment().insert(QStringLiteral("KRB5_CONFIG"), path("krb5.conf"));
    client.environment().insert(QStringLiteral("KRB5CCNAME"),
                                QStringLiteral("FILE:") + path("ccache"));
    client.writeSettings("[Browser]\nDefaultURL=http://localhost:" + port + "/signed-in\n" +
                         settings.replace("{port}", port));
    const auto homeBefore = diskState(home.root());
    const auto folderBefore = diskState(client.folder());
    QVERIFY(client.start());
    QVERIFY(client.waitForMainWindow());

    const auto seen = [&](const QByteArray &request, const QByteArray &status) {
        for (const LoggedRequest &r : loggedSince(logged))
            if (r.request.startsWith(request) && r.status == status)
                return true;
        return false;
    };
    QVERIFY2(waitUntil([&] { return seen("GET /signed-in ", "401"); }), client.describe().toUtf8());
    if (signedIn) {
        const QByteArray shown =
            "GET /shown?user%40KESTRUNE.TEST&delegated=" + QByteArray(delegated ? "yes" : "no") +
            " ";
        QVERIFY2(waitUntil([&] { return seen(shown, "404"); }), describe(loggedSince(logged)));
        QVERIFY(seen("GET /signed-in ", "200"));
    } else {
        // The engine answers a challenge at once, when it answers it at all.
        QTest::qWait(3000);
        QVERIFY(!seen("GET /signed-in ", "200"));
    }
    QByteArray tokens;
    for (const LoggedRequest &r : loggedSince(logged)) {
        if (r.authorization != "-")
            tokens += r.authorization + '\n';
        if (r.request.startsWith("GET /signed-in ") && r.status == "200")
            QCOMPARE(r.user, User);
    }
    QCOMPARE(tokens.startsWith("Negotiate "), signedIn);
    // Signed in or not, no box: the main window is the client's only one.
    QCOMPARE(client.windows(QStringLiteral(".")), QList<qulonglong>{client.mainWindow()});

    QCOMPARE(quitClient(client), 0);
    QStringList written = diskChanges(homeBefore, diskState(home.root()));
    for (const QString &change : diskChanges(folderBefore, diskState(client.folder())))
        written << QStringLiteral("client folder: ") + change;
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u'\n')));
    const QByteArray output = client.standardOutput() + client.standardError();
    for (const QByteArray &token : tokens.split('\n'))
        if (!token.isEmpty())
            QVERIFY(!output.contains(token.mid(token.indexOf(' ') + 1)));
    QVERIFY(!output.contains("Negotiate"));
}

QTEST_MAIN(TestSingleSignOn)
#include "tst_singlesignon.moc"
