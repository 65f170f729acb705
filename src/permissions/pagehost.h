#pragma once

#include "servicehosts.h"

#include <QString>

class QUrl;

// What the caption strip says of a page outside the service: its host in
// ASCII, after "Not secure: " where it came over plain HTTP. Empty for the
// service's own pages and for the empty page before the first.
struct PageHostText {
    QString prefix;         // "Not secure: ", or empty
    QString host;           // the host, or the scheme of a page without one
    QString shown;          // the strip's text: prefix and host
    QString accessibleName; // "Page of HOST", "Not secure: HOST"
};
PageHostText pageHostText(const QUrl &url, const ServiceHostSet &hosts);

// A pop-up window's title: its page's host and, where the page has one, its
// title ("127.0.0.1 - Report").
QString popupTitle(const QUrl &url, const QString &title);
