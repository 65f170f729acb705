#include "securitykeys.h"

#include "app/errorboxes.h"
#include "securitykeybox.h"
#include "securitykeytext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebEngineWebAuthPinRequest>
#include <QWebEngineWebAuthUxRequest>

namespace
{
// The engine's enums and ours agree value for value (securitykeytext.h).
template <typename To, typename From> To same(From value)
{
    return static_cast<To>(static_cast<int>(value));
}

SecurityKeyPin pinOf(const QWebEngineWebAuthPinRequest &request)
{
    SecurityKeyPin pin;
    pin.reason = same<SecurityKeyPin::Reason>(request.reason);
    pin.error = same<SecurityKeyPin::Error>(request.error);
    pin.minLength = request.minPinLength;
    // Only a challenge counts the attempts.
    if (pin.reason == SecurityKeyPin::Reason::Challenge)
        pin.remainingAttempts = request.remainingAttempts;
    return pin;
}

// One request's box, from its first step to its end. The engine owns the
// request; the box goes when the request ends, is cancelled, or goes.
class SecurityKeyRequest : public QObject
{
public:
    SecurityKeyRequest(QWebEnginePage *page, QWebEngineWebAuthUxRequest *request)
        : QObject(page), m_request(request)
    {
        const QString party =
            request->relyingPartyId().isEmpty() ? page->url().host() : request->relyingPartyId();
        m_box = new SecurityKeyBox(QWebEngineView::forPage(page), securityKeyTitle(party));
        connect(m_box, &QDialog::rejected, this, &SecurityKeyRequest::cancel);
        connect(m_box, &SecurityKeyBox::pinEntered, request, &QWebEngineWebAuthUxRequest::setPin);
        connect(m_box, &SecurityKeyBox::accountChosen, request,
                &QWebEngineWebAuthUxRequest::setSelectedAccount);
        connect(m_box, &SecurityKeyBox::retryWanted, request, &QWebEngineWebAuthUxRequest::retry);
        connect(request, &QWebEngineWebAuthUxRequest::stateChanged, this,
                [this] { guarded([&] { update(); }); });
        connect(request, &QObject::destroyed, this, &SecurityKeyRequest::finish);
        // "x" ends the client: the request ends with it, as cancelled.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &SecurityKeyRequest::cancel);
        update();
    }
    ~SecurityKeyRequest() override { delete m_box; }

private:
    void update()
    {
        if (m_done || !m_request || !m_box)
            return;
        const auto step = same<SecurityKeyStep>(m_request->state());
        if (!securityKeyBoxShown(step)) {
            finish();
            return;
        }
        m_box->ask(step,
                   securityKeyText(step,
                                   same<SecurityKeyFailure>(m_request->requestFailureReason()),
                                   pinOf(m_request->pinRequest())),
                   step == SecurityKeyStep::SelectAccount ? m_request->userNames() : QStringList());
    }

    void cancel()
    {
        // The page hears at once; the box goes with the engine's Cancelled.
        if (m_request && !m_cancelled) {
            m_cancelled = true;
            m_request->cancel();
        }
        finish();
    }

    void finish()
    {
        // Later: this may run inside the box's own signal.
        m_done = true;
        if (m_box)
            m_box->deleteLater();
        deleteLater();
    }

    QPointer<QWebEngineWebAuthUxRequest> m_request;
    QPointer<SecurityKeyBox> m_box;
    bool m_cancelled = false;
    bool m_done = false;
};
} // namespace

void attachSecurityKeys(QWebEnginePage *page)
{
    QObject::connect(page, &QWebEnginePage::webAuthUxRequested, page,
                     [page](QWebEngineWebAuthUxRequest *request) {
                         guarded([&] { new SecurityKeyRequest(page, request); });
                     });
}
