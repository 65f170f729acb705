#pragma once

#include "clientrun.h"
#include "frame/layout.h"
#include "loopbackserver.h"
#include "privatehome.h"

#include <QMap>
#include <QPoint>
#include <QStringList>

// What every end-to-end test starts from: the client with a home, XDG folders
// and TMPDIR of its own, on a page of a loopback server (plain HTTP, or HTTPS
// with tls), its clicks counted by that server.
class PrivateRun
{
public:
    PrivateRun();
    explicit PrivateRun(const QSslConfiguration &tls);

    LoopbackServer server;
    ClientRun client;
    PrivateHome home;

    // Starts the client on path (with extraSettings in the Browser section)
    // and waits for its main window; what lies on disk then is what written()
    // compares with.
    bool launch(const QByteArray &path, const QByteArray &extraSettings = {});
    // The same on a start URL of any server.
    bool launchAt(const QByteArray &url, const QByteArray &extraSettings = {});
    // Launches and waits until the page's first contentful paint is on the
    // screen (pages.h), when the engine takes input.
    bool start(const QByteArray &path, const QByteArray &extraSettings = {});
    // Where a point of a normal main window's page lies on the screen.
    QPoint page(int x, int y) const
    {
        return client.geometry().topLeft() + NormalPageOrigin + QPoint(x, y);
    }
    // Clicks at screenPos until the server hears once more of path (with query,
    // when one is given).
    bool clickUntil(const QPoint &screenPos, const QByteArray &path, const QByteArray &query = {});
    // Puts recorders of the desktop's openers (xdg-open, gio, kde-open, ...)
    // first on the client's PATH; each call appends a line of its arguments
    // to the file whose path this gives (absent until the first call).
    // Empty where the recorders could not be written.
    QString recordDesktopOpeners();
    // What changed below the home and the client's folder since the start.
    QStringList written() const;

private:
    int heard(const QByteArray &path, const QByteArray &query) const;

    QMap<QString, QByteArray> m_homeBefore, m_folderBefore;
};
