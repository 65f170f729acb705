#include "popupplacement.h"

#include <algorithm>

QRect popupContent(const QPoint &framePos, const QSize &contentSize, const QMargins &frame,
                   const QRect &available)
{
    if (available.isEmpty())
        return QRect(framePos + QPoint(frame.left(), frame.top()), contentSize);
    const int width = std::clamp(contentSize.width(), 1,
                                 std::max(1, available.width() - frame.left() - frame.right()));
    const int height = std::clamp(contentSize.height(), 1,
                                  std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize outer(width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
    // Right or bottom edge first, so that a frame wider than the area (when
    // the frame alone does not fit) keeps its top-left corner inside it.
    const int x =
        std::max(available.left(),
                 std::min(framePos.x(), available.left() + available.width() - outer.width()));
    const int y =
        std::max(available.top(),
                 std::min(framePos.y(), available.top() + available.height() - outer.height()));
    return QRect(QPoint(x + frame.left(), y + frame.top()), QSize(width, height));
}

QRect cascadedPopupFrame(const QRect &openerFrame, int step)
{
    return openerFrame.translated(step, step);
}
