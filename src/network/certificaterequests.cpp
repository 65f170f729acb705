#include "certificaterequests.h"

#include "app/viewbox.h"
#include "certificatebox.h"
#include "certificatechoice.h"

#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace
{
constexpr char IssuerProperty[] = "kestruneAutoSelectCertificateIssuer";
} // namespace

CertificateRequests::CertificateRequests(QWebEnginePage *page) : QObject(page), m_page(page) {}

CertificateRequests::~CertificateRequests()
{
    // The view may be going too: only the engine's requests are answered.
    for (QWebEngineClientCertificateSelection &request : m_waiting)
        request.selectNone();
    if (m_open)
        m_open->selectNone();
    if (m_box) {
        m_box->disconnect(this);
        delete m_box;
    }
}

void CertificateRequests::setAutoSelectIssuer(QWebEngineProfile *profile, const QString &issuer)
{
    profile->setProperty(IssuerProperty, issuer);
}

QString CertificateRequests::autoSelectIssuer(const QWebEngineProfile *profile)
{
    return profile ? profile->property(IssuerProperty).toString() : QString();
}

void CertificateRequests::ask(const QWebEngineClientCertificateSelection &selection)
{
    QWebEngineClientCertificateSelection request = selection;
    const QList<QSslCertificate> offered = request.certificates();
    const qsizetype chosen = autoSelectedCertificate(offered, autoSelectIssuer(m_page->profile()));
    if (chosen >= 0) {
        request.select(offered.at(chosen));
        return;
    }
    m_waiting.append(request);
    showNext();
}

void CertificateRequests::cancelAll()
{
    QList<QWebEngineClientCertificateSelection> waiting;
    waiting.swap(m_waiting);
    for (QWebEngineClientCertificateSelection &request : waiting)
        request.selectNone();
    if (m_open)
        answer(-1);
}

void CertificateRequests::showNext()
{
    if (m_open || m_waiting.isEmpty())
        return;
    m_open = m_waiting.takeFirst();
    QWebEngineView *view = QWebEngineView::forPage(m_page);
    if (!view) {
        answer(-1);
        return;
    }
    m_box = new CertificateBox(view->window(), m_open->host(), m_open->certificates());
    connect(m_box, &QDialog::finished, this, [this] { answer(m_box ? m_box->chosen() : -1); });
    // Gone with its window: nobody chose.
    connect(m_box, &QObject::destroyed, this, [this] {
        if (m_open)
            answer(-1);
    });
    showOverView(m_box, view);
}

void CertificateRequests::answer(int chosen)
{
    QWebEngineClientCertificateSelection request = *m_open;
    m_open.reset();
    const QList<QSslCertificate> offered = request.certificates();
    if (chosen >= 0 && chosen < offered.size())
        request.select(offered.at(chosen));
    else
        request.selectNone();
    if (m_box)
        m_box->disconnect(this);
    closeOverView(m_box, QWebEngineView::forPage(m_page));
    m_box = nullptr;
    // The next request's box once this one's answer has gone to the engine.
    QTimer::singleShot(0, this, &CertificateRequests::showNext);
}
