#include "certificatechoice.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QUrl>

namespace
{
QString personalName(const QStringList &commonNames, const QStringList &organizations)
{
    for (const QStringList &names : {commonNames, organizations})
        for (const QString &name : names)
            if (!name.trimmed().isEmpty())
                return name.trimmed();
    return QCoreApplication::translate("CertificateChoice", "(unnamed)");
}
} // namespace

QString certificateBoxTitle(const QUrl &host)
{
    const int port = host.port(host.scheme() == QLatin1String("http") ? 80 : 443);
    const QString name = host.host();
    return QCoreApplication::translate("CertificateChoice", "Select a certificate for %1:%2")
        .arg(name.contains(u':') ? u'[' + name + u']' : name)
        .arg(port);
}

QString certificateRow(const QString &subject, const QString &issuer, const QDateTime &validUntil)
{
    return QCoreApplication::translate("CertificateChoice", "%1, issued by %2, valid until %3")
        .arg(subject, issuer, validUntil.toUTC().date().toString(Qt::ISODate));
}

QString certificateRow(const QSslCertificate &certificate)
{
    return certificateRow(subjectName(certificate), issuerName(certificate),
                          certificate.expiryDate());
}

QString subjectName(const QSslCertificate &certificate)
{
    return personalName(certificate.subjectInfo(QSslCertificate::CommonName),
                        certificate.subjectInfo(QSslCertificate::Organization));
}

QString issuerName(const QSslCertificate &certificate)
{
    return personalName(certificate.issuerInfo(QSslCertificate::CommonName),
                        certificate.issuerInfo(QSslCertificate::Organization));
}

qsizetype autoSelectedCertificate(const QStringList &issuerNames, const QString &wanted)
{
    if (wanted.isEmpty())
        return -1;
    const qsizetype first = issuerNames.indexOf(wanted);
    return first >= 0 && issuerNames.indexOf(wanted, first + 1) < 0 ? first : -1;
}

qsizetype autoSelectedCertificate(const QList<QSslCertificate> &offered, const QString &wanted)
{
    QStringList names;
    for (const QSslCertificate &certificate : offered)
        names << certificate.issuerInfo(QSslCertificate::CommonName).join(u' ');
    return autoSelectedCertificate(names, wanted);
}
