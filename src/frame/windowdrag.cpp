#include "windowdrag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace
{
// A Wayland client cannot place its own window.
bool canPlaceItself()
{
    return QGuiApplication::platformName() != QLatin1String("wayland");
}
} // namespace

QRect followPointer(WindowDrag::Kind kind, const QRect &start, const QPoint &delta)
{
    if (kind == WindowDrag::Kind::Move)
        return start.translated(delta);
    return QRect(start.topLeft(), QSize(std::max(1, start.width() + delta.x()),
                                        std::max(1, start.height() + delta.y())));
}

void WindowDrag::press(QWidget *window, Kind kind, Qt::MouseButton button, const QPoint &globalPos)
{
    if (active())
        return;
    m_window = window;
    m_kind = kind;
    m_button = button;
    m_pressPos = globalPos;
    m_startGeometry = window->geometry();
    m_state = State::Pending;
}

bool WindowDrag::startSystemDrag()
{
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return false;
    if (m_kind == Kind::Move)
        return handle->startSystemMove();
    return handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

void WindowDrag::move(const QPoint &globalPos)
{
    if (m_state == State::Pending) {
        if ((globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // A maximized window is the window system's to move or not; so is any
        // window where a client cannot place its own.
        const bool maximized =
            m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (maximized || !canPlaceItself()) {
            // It moves or sizes a window only for the left button.
            if (m_button == Qt::LeftButton)
                startSystemDrag();
            m_state = State::Idle;
            return;
        }
        m_state = State::Following;
    }
    if (m_state == State::Following)
        m_window->setGeometry(followPointer(m_kind, m_startGeometry, globalPos - m_pressPos));
}

void WindowDrag::release(Qt::MouseButton button)
{
    if (button == m_button)
        m_state = State::Idle;
}
