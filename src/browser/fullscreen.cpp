#include "fullscreen.h"

#include "app/errorboxes.h"

#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWidget>

FullScreen::FullScreen(QWidget *window, QWebEnginePage *page)
    : QObject(window), m_window(window), m_page(page),
      m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), window))
{
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest r) { guarded([&] { request(r); }); });

    // The engine leaves the Escape key to the page; a browser takes it to end
    // full screen, before the page sees it. The shortcut is asked before the
    // page is, and only while the window is full screen.
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this,
            [this] { guarded([&] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); }); });
}

void FullScreen::request(QWebEngineFullScreenRequest &request)
{
    request.accept();
    if (request.toggleOn())
        enter();
    else
        leave();
}

void FullScreen::enter()
{
    if (m_active)
        return;
    m_active = true;
    m_wasMaximized = m_window->isMaximized();
    m_geometry = m_window->geometry();
    m_escape->setEnabled(true);
    m_window->showFullScreen();
}

void FullScreen::leave()
{
    if (!m_active)
        return;
    m_active = false;
    m_escape->setEnabled(false);
    if (m_wasMaximized) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
        // Openbox puts the window back by itself; not every window manager does.
        m_window->setGeometry(m_geometry);
    }
}
