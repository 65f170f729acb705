#pragma once

#include <QObject>
#include <QRect>

class QShortcut;
class QWebEngineFullScreenRequest;
class QWebEnginePage;
class QWidget;

// Lets a page take its window's whole screen, as a browser does: the engine
// asks only on a user gesture (it refuses a request without one to the page
// itself). Escape, or the page leaving full screen, gives the window back the
// state and place it had: normal at its geometry, or maximized.
class FullScreen : public QObject
{
    Q_OBJECT
public:
    FullScreen(QWidget *window, QWebEnginePage *page);

private:
    void request(QWebEngineFullScreenRequest &request);
    void enter();
    void leave();

    QWidget *m_window;
    QWebEnginePage *m_page;
    QShortcut *m_escape;
    bool m_active = false;
    bool m_wasMaximized = false;
    QRect m_geometry;
};
