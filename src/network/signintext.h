#pragma once

#include <QString>
#include <QUrl>

// What a sign-in box says: who asks (the site's origin, or the proxy), in the
// site's own words where it gives a realm, and whether what is typed travels
// in the clear.
struct SignInRequest {
    QUrl url;      // the address that asked
    QString realm; // the server's own words, untrusted
    QString proxy; // host:port of the proxy that asks; empty for the site
};

QString signInTitle();
// "http://127.0.0.1:8080 requires a user name and password" or
// "The proxy proxy.example:3128 requires a user name and password".
QString signInAsker(const SignInRequest &request);
// The realm quoted as the server's words; empty without a realm.
QString signInRealm(const SignInRequest &request);
// The warning for a site reached without TLS, and for a proxy; empty for a
// site over https.
QString signInWarning(const SignInRequest &request);

// scheme://host:port with the scheme's default port written out.
QString originText(const QUrl &url);
// Whether a site at url may ask for a password in a page whose own addresses
// are pageUrls: only at the same scheme, host and port, so that a resource
// of another site cannot ask in its name.
bool maySignIn(const QUrl &url, const QList<QUrl> &pageUrls);
