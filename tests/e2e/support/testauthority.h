#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// A certificate authority of the test's own (openssl) and a server certificate
// it signed for 127.0.0.1.
class TestAuthority
{
public:
    TestAuthority();
    bool isValid() const { return m_valid; }
    // TLS for a server on 127.0.0.1 with the signed certificate.
    QSslConfiguration serverConfiguration() const;
    // Makes a certificate store (an NSS database) in dir that trusts the
    // authority for web sites, as an administrator does with certutil.
    bool makeStoreTrustingIt(const QString &dir) const;
    // Signs a certificate for a person (client authentication) named
    // commonName and puts it with its key into the store in dir, as a user
    // does with pk12util; the certificate itself is file("user.pem").
    bool addPersonalCertificate(const QString &dir, const QString &commonName) const;

    // The files made: the authority's certificate "ca.pem", the server's
    // "server.pem" and "server.key".
    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
