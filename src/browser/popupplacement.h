#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a pop-up window's inside goes, as QWidget::setGeometry takes it, for
// a window whose frame's top-left corner is asked at framePos and whose inside
// is asked contentSize, with the window system's frame around the inside.
// As in browsers, window.open's left and top (and moveTo) place the window's
// outer edge, its width and height are the inside's. The whole frame is kept
// within available: the inside shrinks to fit, then the window moves as
// little as needed. An empty available area leaves the request as it is.
QRect popupContent(const QPoint &framePos, const QSize &contentSize, const QMargins &frame,
                   const QRect &available);

// Where a pop-up that asks for no size (a link's target=_blank,
// window.open(url)) goes, frame included: as large as its opener's window,
// step to the right of and below it, as a browser cascades a new window.
QRect cascadedPopupFrame(const QRect &openerFrame, int step);
