/*
 * Words a sign-in question and decides whether a page may put one. The three functions that take a
 * SignInRequest return text ready to show, with an empty string where there is nothing to say.
 * originText() serves both the display and the comparison in maySignIn(), so a change to its
 * format changes both.
 */
#include "signintext.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>

QString signInTitle()
{
    return QCoreApplication::translate("SignIn", "Sign in");
}

QString originText(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https")  ? 443
                              : scheme == QLatin1String("http") ? 80
                                                                : -1);
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return port < 0 ? scheme + QLatin1String("://") + host
                    : QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

QString signInAsker(const SignInRequest &request)
{
    if (!request.proxy.isEmpty())
        return QCoreApplication::translate("SignIn",
                                           "The proxy %1 requires a user name and password")
            .arg(request.proxy);
    return QCoreApplication::translate("SignIn", "%1 requires a user name and password")
        .arg(originText(request.url));
}

QString signInRealm(const SignInRequest &request)
{
    if (request.realm.isEmpty())
        return {};
    return QCoreApplication::translate("SignIn", "The server says: \"%1\"").arg(request.realm);
}

QString signInWarning(const SignInRequest &request)
{
    // The engine names a proxy by host and port alone: as Chromium's own
    // proxies mostly are, it is taken to be spoken to in the clear, whatever
    // the page's scheme.
    if (request.proxy.isEmpty() &&
        request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return {};
    return QCoreApplication::translate("SignIn", "Your connection to this site is not private");
}

bool maySignIn(const QUrl &url, const QList<QUrl> &pageUrls)
{
    const QString asking = originText(url);
    return url.isValid() && !url.host().isEmpty() &&
           std::any_of(pageUrls.cbegin(), pageUrls.cend(), [&](const QUrl &page) {
               return page.isValid() && originText(page) == asking;
           });
}
