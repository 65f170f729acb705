#include "captioncontrol.h"

#include <QMouseEvent>

void CaptionControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
}

void CaptionControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click makes no second click; taken here,
    // it does not reach the window's background either.
    m_leftPressed = false;
    event->accept();
}

void CaptionControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_leftPressed)
        return;
    m_leftPressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
