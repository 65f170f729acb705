#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QSslCertificate;
class QUrl;

// What the certificate box shows and which certificate is taken without it.

// The box's title: "Select a certificate for 127.0.0.1:8443" (the port, the
// scheme's own where the URL names none).
QString certificateBoxTitle(const QUrl &host);

// One offered certificate as the box lists it:
// "Jane Doe, issued by Example CA, valid until 2027-05-01".
QString certificateRow(const QString &subject, const QString &issuer, const QDateTime &validUntil);
QString certificateRow(const QSslCertificate &certificate);

// A certificate's subject or issuer as a person knows it: its common name,
// else its organization, else "(unnamed)".
QString subjectName(const QSslCertificate &certificate);
QString issuerName(const QSslCertificate &certificate);

// Which of the offered certificates, by their issuers' common names, is taken
// without asking: the one whose issuer is wanted (exactly, as written), where
// exactly one has it; -1 where none or several do, or nothing is wanted.
qsizetype autoSelectedCertificate(const QStringList &issuerNames, const QString &wanted);
qsizetype autoSelectedCertificate(const QList<QSslCertificate> &offered, const QString &wanted);
