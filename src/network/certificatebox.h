#pragma once

#include <QDialog>
#include <QList>
#include <QSslCertificate>

class QListWidget;
class QUrl;

// The box that asks which of the offered certificates goes to host: one row
// per certificate (subject, issuer, valid until), the first chosen, OK and
// Cancel. It holds nothing but its own window: whoever shows it reads
// chosen() once it has finished.
class CertificateBox : public QDialog
{
    Q_OBJECT
public:
    CertificateBox(QWidget *parent, const QUrl &host, const QList<QSslCertificate> &offered);

    // The row chosen, or -1 for none.
    int chosen() const;

private:
    QListWidget *m_list;
};
