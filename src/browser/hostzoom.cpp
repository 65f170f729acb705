#include "hostzoom.h"

#include "app/errorboxes.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

HostZoom::HostZoom(QWebEngineProfile *profile) : QObject(profile)
{
    setObjectName(QStringLiteral("HostZoom"));
}

HostZoom *HostZoom::of(QWebEngineProfile *profile)
{
    if (auto *found = profile->findChild<HostZoom *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new HostZoom(profile);
}

void HostZoom::follow(QWebEngineView *view)
{
    connect(view->page(), &QWebEnginePage::urlChanged, this,
            [this, view](const QUrl &url) { guarded([&] { arrived(view, url); }); });
    // The engine may carry the last document's zoom into the next one as it
    // commits it; the host's zoom is set again once the document is there.
    connect(view->page(), &QWebEnginePage::loadFinished, this,
            [this, view] { guarded([&] { arrived(view, view->page()->url()); }); });
    connect(view, &QObject::destroyed, this, [this, view] { m_showing.remove(view); });
    arrived(view, view->page()->url());
}

void HostZoom::zoom(QWebEngineView *view, qreal factor)
{
    view->setZoomFactor(factor);
    const QString host = view->page()->url().host();
    if (!host.isEmpty())
        m_factors.insert(host, factor);
}

void HostZoom::arrived(QWebEngineView *view, const QUrl &url)
{
    const QString host = url.host();
    // A blank page or a document of no host (about:, data:) keeps what shows.
    if (host.isEmpty())
        return;
    const QString left = m_showing.value(view);
    // Ctrl+wheel zooms in the engine alone: the host that is left keeps it.
    if (!left.isEmpty() && left != host)
        m_factors.insert(left, view->zoomFactor());
    m_showing.insert(view, host);
    view->setZoomFactor(m_factors.value(host, 1.0));
}
