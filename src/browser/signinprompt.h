#pragma once

#include <QString>
#include <QUrl>

class QAuthenticator;
class QWebEnginePage;

// Answers a login challenge of the site at url, or of the proxy at proxyHost
// (host:port, empty for the site), with what the user types in a sign-in box
// over the page's window. The engine reads authenticator as soon as this
// returns: the box waits in an event loop of its own, and a box that "x" or
// the session's end closes answers Cancel (an empty authenticator). A site of
// another origin than the page's (pageUrls) is not asked for at all, nor is
// anyone while refused (the page is being left or the run has ended): no box
// then opens a loop that the end would have to wait out.
void askSignIn(QWebEnginePage *page, const QList<QUrl> &pageUrls, const QUrl &url,
               QAuthenticator *authenticator, const QString &proxyHost, bool refused);
