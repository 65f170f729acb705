#include "testauthority.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

namespace
{
bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    const bool done =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return done;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TestAuthority::TestAuthority()
{
    const QString openssl = QStringLiteral("openssl");
    QFile extensions(file("server.ext"));
    m_valid = extensions.open(QIODevice::WriteOnly) &&
              extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                               "extendedKeyUsage=serverAuth\n") > 0;
    extensions.close();
    m_valid =
        m_valid &&
        run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=Kestrune Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                      "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", file("ca.key"),
                      "-out", file("ca.pem")}) &&
        run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                      file("server.key"), "-out", file("server.csr")}) &&
        run(openssl, {"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey",
                      file("ca.key"), "-CAcreateserial", "-days", "1", "-extfile",
                      file("server.ext"), "-out", file("server.pem")});
}

QSslConfiguration TestAuthority::serverConfiguration() const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(contents(file("server.pem"))));
    tls.setPrivateKey(QSslKey(contents(file("server.key")), QSsl::Rsa));
    return tls;
}

bool TestAuthority::makeStoreTrustingIt(const QString &dir) const
{
    const QString certutil = QStringLiteral("certutil");
    const QString db = QStringLiteral("sql:") + dir;
    return QDir().mkpath(dir) && run(certutil, {"-N", "-d", db, "--empty-password"}) &&
           run(certutil, {"-A", "-d", db, "-n", "Kestrune Test Authority", "-t", "C,,", "-i",
                          file("ca.pem")});
}

bool TestAuthority::addPersonalCertificate(const QString &dir, const QString &commonName) const
{
    const QString openssl = QStringLiteral("openssl");
    const QString password = QStringLiteral("transfer");
    QFile extensions(file("user.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\n") <= 0)
        return false;
    extensions.close();
    return run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + commonName,
                         "-keyout", file("user.key"), "-out", file("user.csr")}) &&
           run(openssl, {"x509", "-req", "-in", file("user.csr"), "-CA", file("ca.pem"), "-CAkey",
                         file("ca.key"), "-CAcreateserial", "-days", "1", "-extfile",
                         file("user.ext"), "-out", file("user.pem")}) &&
           run(openssl,
               {"pkcs12", "-export", "-in", file("user.pem"), "-inkey", file("user.key"), "-name",
                commonName, "-out", file("user.p12"), "-passout", "pass:" + password}) &&
           run(QStringLiteral("pk12util"),
               {"-i", file("user.p12"), "-d", "sql:" + dir, "-W", password, "-K", ""});
}
