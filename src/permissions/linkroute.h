#pragma once

#include "servicehosts.h"

#include <QString>
#include <QWebEnginePage>

// Where a navigation goes: on in its window, to the desktop's own program
// for it (its browser, its mail program), to a box that asks first whether
// the program for its scheme may be started, or nowhere.
enum class LinkRoute { Stay, Desktop, Ask, Refuse };

// Whether the engine shows pages of scheme itself; any other scheme is left
// to another program.
bool isClientScheme(const QString &scheme);

// Where a navigation to url goes. A window that a page opens comes as
// NavigationTypeLinkClicked in its main frame. userClick: the user has just
// clicked or pressed a key in the view, so the page acts on the user's word.
// No other program starts without one; a link the user follows in the main
// frame to a host outside the service goes to the desktop's browser where
// hosts send links out. Redirects, forms and scripts stay, so that a sign-in
// through another host still works.
LinkRoute linkRoute(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame,
                    bool userClick, const ServiceHostSet &hosts);
