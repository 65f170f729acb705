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
    // A second click in quick succession is a click of its own.
    mousePressEvent(event);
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
