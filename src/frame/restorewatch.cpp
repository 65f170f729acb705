#include "restorewatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

RestoreWatch::RestoreWatch(QWidget *window) : QObject(window), m_window(window)
{
    // The native window comes with the first show.
    window->installEventFilter(this);
}

bool RestoreWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
        m_handle = m_window->windowHandle();
        if (m_handle)
            m_handle->installEventFilter(this);
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        // Read at once: a busy client meets the window's unmap and map in one go.
        if (!m_handle->isExposed()) {
            // Unmapped by the window manager: iconified indeed.
            m_hiddenWhileMinimized = (m_window->windowState() & Qt::WindowMinimized) != 0;
        } else if (m_hiddenWhileMinimized) {
            m_hiddenWhileMinimized = false;
            // After the window has handled its expose.
            QMetaObject::invokeMethod(this, &RestoreWatch::shownAgain, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void RestoreWatch::shownAgain()
{
    // Mapped again: an iconified window is never on the screen.
    const Qt::WindowStates state = m_window->windowState();
    if (state & Qt::WindowMinimized)
        m_window->setWindowState(state & ~Qt::WindowMinimized);
}
