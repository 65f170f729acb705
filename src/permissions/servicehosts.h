#pragma once

#include <QString>

class QUrl;
class QWebEngineProfile;

// The hosts whose pages are the service's own: the start URL's host, on any
// port, and those that settings.ini's ServiceHosts names (host patterns,
// core/hostpatterns.h). Only with such a list do links leave the client.
struct ServiceHostSet {
    QString startHost; // its ASCII form, lower case
    QString patterns;  // a valid list, or empty

    static ServiceHostSet of(const QString &startUrl, const QString &patterns);

    // Whether url's host is the service's; a URL without a host is not.
    bool contains(const QUrl &url) const;
    // Whether a link that leaves these hosts goes to the desktop's browser.
    bool sendsLinksOut() const { return !patterns.isEmpty(); }

    // The hosts of the pages of profile, for every page that runs on it.
    static void attach(QWebEngineProfile *profile, const ServiceHostSet &hosts);
    static ServiceHostSet attachedTo(const QWebEngineProfile *profile);
};

// url's host as a name in ASCII alone (an international one as punycode), in
// lower case: the form that cannot pass for another host.
QString asciiHost(const QUrl &url);
