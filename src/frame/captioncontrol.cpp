#include "captioncontrol.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

void CaptionControl::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // From the control's first whole device pixel: at a fractional scale its
    // logical corner lies between device pixels, where a picture is smoothed.
    const qreal ratio = devicePixelRatioF();
    const QPointF corner = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    const QPointF shift((std::ceil(corner.x()) - corner.x()) / ratio,
                        (std::ceil(corner.y()) - corner.y()) / ratio);
    QPainter(this).drawPixmap(shift, picture);
}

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
