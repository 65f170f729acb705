#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// An interactive move or sizing of a top-level window from a mouse press.
// Where the client may place its own window, the window follows the pointer
// itself until the pressed button is released, for every button: an X11
// window manager's own move or sizing takes the pointer (a double-click would
// no longer reach the window), and the motion before its grab is lost, so the
// window would trail the pointer. Nothing happens until the pointer has
// travelled the drag distance, so that a double-click stays a double-click.
// A maximized window, and on Wayland, where a client cannot place its window,
// every window, the window system moves or sizes, for the left button only.
class WindowDrag
{
public:
    enum class Kind { Move, SizeBottomRight };

    void press(QWidget *window, Kind kind, Qt::MouseButton button, const QPoint &globalPos);
    // Follows the pointer while a drag is under way.
    void move(const QPoint &globalPos);
    void release(Qt::MouseButton button);
    bool active() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Pending, Following };
    bool startSystemDrag();

    QWidget *m_window = nullptr;
    Kind m_kind = Kind::Move;
    Qt::MouseButton m_button = Qt::NoButton;
    State m_state = State::Idle;
    QPoint m_pressPos;
    QRect m_startGeometry;
};

// Where a window that follows the pointer goes: its start geometry moved, or
// sized from the bottom-right corner, by how far the pointer has travelled.
QRect followPointer(WindowDrag::Kind kind, const QRect &start, const QPoint &delta);
