#pragma once

#include "clientrun.h"
#include "loopbackserver.h"
#include "privatehome.h"

#include <QMap>
#include <QPoint>
#include <QStringList>

// The client with a home, XDG folders and TMPDIR of its own, on a page of a
// loopback server, its clicks counted by that server.
class PrivateRun
{
public:
    LoopbackServer server;
    ClientRun client;
    PrivateHome home;

    // Starts on path (with extraSettings in the Browser section) and waits
    // until the page's first paint is on the screen (pages.h), when the engine
    // takes input.
    bool start(const QByteArray &path, const QByteArray &extraSettings = {});
    // Where a point of the main window's page lies on the screen.
    QPoint page(int x, int y) const { return client.geometry().topLeft() + QPoint(5 + x, 33 + y); }
    // Clicks at screenPos until the server hears once more of path (with query,
    // when one is given).
    bool clickUntil(const QPoint &screenPos, const QByteArray &path, const QByteArray &query = {});
    // The client's visible windows whose title matches titlePattern; the first
    // once one is up, or 0.
    QList<qulonglong> windows(const QString &titlePattern) const;
    qulonglong waitForWindow(const QString &titlePattern) const;
    // What changed below the home and the client's folder since the start.
    QStringList written() const;

private:
    int heard(const QByteArray &path, const QByteArray &query) const;

    QMap<QString, QByteArray> m_homeBefore, m_folderBefore;
};
