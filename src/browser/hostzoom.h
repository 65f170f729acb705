#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebEngineProfile;
class QWebEngineView;

// The zoom of each host for the run, shared by every view of a profile, as
// Chromium keeps it: a navigation within a host keeps its zoom, one to
// another host takes that host's (100 % until it is zoomed), and a pop-up
// opens at its host's. Nothing of it outlives the profile.
class HostZoom : public QObject
{
    Q_OBJECT
public:
    // The profile's, made on first use.
    static HostZoom *of(QWebEngineProfile *profile);

    // Follows view's navigations from now on.
    void follow(QWebEngineView *view);
    // Sets view's zoom and keeps it for the host it shows.
    void zoom(QWebEngineView *view, qreal factor);

private:
    explicit HostZoom(QWebEngineProfile *profile);
    void arrived(QWebEngineView *view, const QUrl &url);

    QHash<QString, qreal> m_factors;            // by host
    QHash<QWebEngineView *, QString> m_showing; // each view's host
};
