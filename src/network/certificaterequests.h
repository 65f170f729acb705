#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineClientCertificateSelection>

#include <optional>

class CertificateBox;
class QWebEnginePage;
class QWebEngineProfile;

// A page's requests for a client certificate. One whose offered certificates
// hold exactly one from the profile's chosen issuer takes it at once; the
// others are asked one after the other in a box over the page's window,
// which keeps only the page from input. A request still open when the page
// is left or goes ends without a certificate, as Cancel does.
class CertificateRequests : public QObject
{
    Q_OBJECT
public:
    explicit CertificateRequests(QWebEnginePage *page);
    // Answers what is left without a certificate, and leaves the view alone:
    // it goes with its page.
    ~CertificateRequests() override;

    void ask(const QWebEngineClientCertificateSelection &selection);
    // Answers the open request and every waiting one without a certificate.
    void cancelAll();

    // The issuer (its common name) whose certificate the pages of profile
    // take without asking; empty for none.
    static void setAutoSelectIssuer(QWebEngineProfile *profile, const QString &issuer);
    static QString autoSelectIssuer(const QWebEngineProfile *profile);

private:
    void showNext();
    void answer(int chosen);

    QWebEnginePage *m_page;
    QList<QWebEngineClientCertificateSelection> m_waiting;
    std::optional<QWebEngineClientCertificateSelection> m_open;
    QPointer<CertificateBox> m_box;
};
