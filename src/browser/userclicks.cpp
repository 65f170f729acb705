#include "userclicks.h"

#include "viewinput.h"

#include <QKeyEvent>
#include <QWidget>

namespace
{
// A navigation on a click reaches the page within some tens of milliseconds,
// a loaded machine's too; a page's script that waits longer than this has no
// user's word behind it (Chromium's own user activation lasts 5 s).
constexpr qint64 ClickLifeMs = 2000;
} // namespace

UserClicks::UserClicks(QWidget *view) : QObject(view), m_view(view)
{
    watchViewInput(view, this);
}

bool UserClicks::recent() const
{
    return m_last.isValid() && m_last.elapsed() < ClickLifeMs;
}

bool UserClicks::eventFilter(QObject *watched, QEvent *event)
{
    followViewInput(m_view, this, watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (watched != m_view)
            m_last.start();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A modifier alone, or Escape, is no word to act on.
        if (watched != m_view && key != Qt::Key_Escape && key != Qt::Key_Shift &&
            key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            m_last.start();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
