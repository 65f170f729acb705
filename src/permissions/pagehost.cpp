#include "pagehost.h"

#include <QCoreApplication>
#include <QUrl>

namespace
{
// What names where a page came from: the host, or for a page without one
// (a file, a document held in its URL) its scheme.
QString origin(const QUrl &url)
{
    const QString host = asciiHost(url);
    return host.isEmpty() ? url.scheme().toLower() + u':' : host;
}
} // namespace

PageHostText pageHostText(const QUrl &url, const ServiceHostSet &hosts)
{
    const QString scheme = url.scheme().toLower();
    if (url.isEmpty() || scheme == QLatin1String("about") || hosts.contains(url))
        return {};
    // A blob's page is its creator's.
    if (scheme == QLatin1String("blob"))
        return pageHostText(QUrl(url.path()), hosts);
    const QString where = origin(url);
    if (scheme == QLatin1String("http")) {
        const QString prefix = QCoreApplication::translate("PageHost", "Not secure: ");
        return {prefix, where, prefix + where, prefix + where};
    }
    return {QString(), where, where,
            QCoreApplication::translate("PageHost", "Page of %1").arg(where)};
}

QString popupTitle(const QUrl &url, const QString &title)
{
    const QString where =
        url.isEmpty() || url.scheme() == QLatin1String("about") ? QString() : origin(url);
    // The engine gives the URL as the title of a page without one.
    const QString bare = url.toString(QUrl::RemoveScheme).mid(2);
    if (title.isEmpty() || title == url.toString() || title == bare)
        return where;
    return where.isEmpty() ? title : where + QStringLiteral(" - ") + title;
}
