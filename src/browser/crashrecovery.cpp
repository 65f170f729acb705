#include "crashrecovery.h"

#include "urltext.h"

#include "app/errorboxes.h"
#include "chromium.h"

#include <QFile>
#include <QWebEnginePage>

#include <algorithm>

CrashAnswer answerToCrash(QList<qint64> &deaths, qint64 nowMs)
{
    deaths.erase(std::remove_if(deaths.begin(), deaths.end(),
                                [nowMs](qint64 t) { return nowMs - t >= CrashWindowMs; }),
                 deaths.end());
    deaths.append(nowMs);
    return deaths.size() >= CrashesBeforeStopping ? CrashAnswer::ShowStoppedPage
                                                  : CrashAnswer::Reload;
}

QString stoppedPageHtml(const QString &retryUrl)
{
    QFile file(QStringLiteral(":/pages/stopped.html"));
    // Compiled into the binary: it can only be missing from a broken build.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Only a web address can be tried again; anything else falls back to nothing.
    const QUrl url(retryUrl);
    const bool web = isWebScheme(url.toString()) || url.scheme() == QLatin1String("file");
    return QString::fromUtf8(file.readAll())
        .replace(QStringLiteral("@RETRY@"), web ? retryUrl.toHtmlEscaped() : QString());
}

CrashRecovery::CrashRecovery(TChromium *view, std::function<QString()> fallbackUrl)
    : QObject(view), m_view(view), m_fallbackUrl(std::move(fallbackUrl))
{
    QWebEnginePage *page = view->page();
    // The URL shown before the death: after it the page may report none.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!url.isEmpty() && url.scheme() != QLatin1String("data") &&
            url.toString() != blankPageUrl())
            m_lastUrl = url.toString();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                guarded([&] { onRenderProcessTerminated(int(status)); });
            });
}

void CrashRecovery::onRenderProcessTerminated(int status)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const QString url = m_lastUrl.isEmpty() ? m_fallbackUrl() : m_lastUrl;
    if (answerToCrash(m_deaths, QDateTime::currentMSecsSinceEpoch()) == CrashAnswer::Reload) {
        // Not from within the engine's own notification.
        QMetaObject::invokeMethod(
            m_view, [view = m_view, url] { view->Load(url); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        m_view,
        [view = m_view, url] { view->page()->setHtml(stoppedPageHtml(url), QUrl(blankPageUrl())); },
        Qt::QueuedConnection);
}
