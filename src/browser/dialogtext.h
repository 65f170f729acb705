#pragma once

#include <QString>
#include <QUrl>

// Who asks, as a page's dialog names it: the origin's host and any port it
// names; "This page" for an origin without a host.
QString dialogAsker(const QUrl &origin);

// The title of an alert, confirm or prompt box: "127.0.0.1:8080 says".
QString dialogTitle(const QUrl &origin);

// The titles of the boxes that ask whether a page may be left, and whether
// it may be reloaded: "Leave 127.0.0.1:8080?", "Reload 127.0.0.1:8080?".
QString leaveTitle(const QUrl &origin);
QString reloadTitle(const QUrl &origin);

// Whether message is the engine's own text for a page that asks to be kept
// (a beforeunload handler), as the engine hands it to its confirm box.
bool isLeavePrompt(const QString &message);

// A page that shows dialog after dialog may be stopped: from the second one
// that comes within this long of the previous one's close on, its box offers it.
constexpr qint64 RepeatedDialogMs = 5000;
bool offersToStopDialogs(bool shownBefore, qint64 msSincePreviousClosed);
