#include "linkroute.h"

#include <QUrl>

bool isClientScheme(const QString &scheme)
{
    // The web's own, and the engine's: its error and viewer pages, Qt's
    // resources and the developer tools.
    static const QStringList own{
        QStringLiteral("http"),         QStringLiteral("https"),
        QStringLiteral("file"),         QStringLiteral("data"),
        QStringLiteral("blob"),         QStringLiteral("about"),
        QStringLiteral("filesystem"),   QStringLiteral("javascript"),
        QStringLiteral("ws"),           QStringLiteral("wss"),
        QStringLiteral("qrc"),          QStringLiteral("chrome"),
        QStringLiteral("chrome-error"), QStringLiteral("chrome-extension"),
        QStringLiteral("devtools"),     QStringLiteral("view-source"),
    };
    return own.contains(scheme.toLower());
}

LinkRoute linkRoute(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame,
                    bool userClick, const ServiceHostSet &hosts)
{
    const QString scheme = url.scheme().toLower();
    // A window opened empty, for its opener to fill.
    if (url.isEmpty())
        return LinkRoute::Stay;
    if (!isClientScheme(scheme)) {
        if (!userClick)
            return LinkRoute::Refuse;
        // As in a browser, the desk's mail program opens without a question.
        return scheme == QLatin1String("mailto") ? LinkRoute::Desktop : LinkRoute::Ask;
    }
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web && hosts.sendsLinksOut() && userClick && isMainFrame &&
        type == QWebEnginePage::NavigationTypeLinkClicked && !hosts.contains(url))
        return LinkRoute::Desktop;
    return LinkRoute::Stay;
}
