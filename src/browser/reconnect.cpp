#include "reconnect.h"

#include "app/errorboxes.h"

#include <QNetworkInformation>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <functional>

namespace
{
// Tells the method of each top-level request: the engine's load reports do not.
class MethodWatch : public QWebEngineUrlRequestInterceptor
{
public:
    MethodWatch(std::function<void(const QUrl &, const QByteArray &)> onTopLevel, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), m_onTopLevel(std::move(onTopLevel))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            guarded([&] { m_onTopLevel(info.requestUrl(), info.requestMethod()); });
    }

private:
    std::function<void(const QUrl &, const QByteArray &)> m_onTopLevel;
};

bool reachable(QNetworkInformation::Reachability reachability)
{
    return reachability == QNetworkInformation::Reachability::Local ||
           reachability == QNetworkInformation::Reachability::Site ||
           reachability == QNetworkInformation::Reachability::Online;
}

// The system's network reports, once per process; null where no backend
// tells reachability (then the pauses alone bring the page back).
QNetworkInformation *networkInformation()
{
    static const bool loaded =
        QNetworkInformation::instance() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return loaded ? QNetworkInformation::instance() : nullptr;
}
} // namespace

Reconnect::Reconnect(QWebEngineView *view) : QObject(view), m_page(view->page())
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { guarded([&] { retry(); }); });

    m_page->setUrlRequestInterceptor(new MethodWatch(
        [this](const QUrl &url, const QByteArray &method) { m_policy.requestSent(url, method); },
        this));
    connect(
        m_page, &QWebEnginePage::loadingChanged, this,
        [this](const QWebEngineLoadingInfo &info) { guarded([&] { onLoadingChanged(info); }); });
}

void Reconnect::watchNetwork()
{
    // Only once a page has failed for want of a network: until then the
    // system's reports are not needed, and loading their back end costs the
    // start a round trip to the system bus and wakes the client on each change.
    if (m_watching)
        return;
    m_watching = true;
    if (QNetworkInformation *network = networkInformation()) {
        connect(
            network, &QNetworkInformation::reachabilityChanged, this,
            [this, was = network->reachability()](QNetworkInformation::Reachability now) mutable {
                const bool back = reachable(now) && !reachable(was);
                was = now;
                if (back)
                    guarded([&] { onNetworkReachable(); });
            });
    }
}

void Reconnect::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_policy.loadStarted(info.url());
        if (m_policy.target().isEmpty())
            m_timer.stop();
        return;
    }
    // Succeeded, stopped or failed. A success reports its HTTP status there.
    const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    follow(m_policy.loadFinished(info.url(), ok ? 0 : info.errorCode(), m_clock.elapsed()));
}

void Reconnect::onNetworkReachable()
{
    const int pause = m_policy.networkReachable(m_clock.elapsed());
    if (pause >= 0 && (!m_timer.isActive() || m_timer.remainingTime() > pause))
        m_timer.start(pause);
}

void Reconnect::follow(int pauseMs)
{
    if (pauseMs >= 0) {
        watchNetwork();
        m_timer.start(pauseMs);
    } else
        m_timer.stop();
}

void Reconnect::retry()
{
    if (!m_policy.stillShowing(m_page->url()))
        return;
    // As the error page's own Reload button does: the failed page again, as it
    // was asked for.
    m_page->triggerAction(QWebEnginePage::Reload);
}
