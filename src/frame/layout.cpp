#include "layout.h"

#include <algorithm>

WindowLayout windowLayout(Qt::WindowStates state, int cw, int ch)
{
    const bool normal =
        !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    WindowLayout l;
    l.logo = QRect(QPoint(4, 4), LogoSize);
    l.minimizeMark = QRect(cw - 59, 2, 10, 23);
    l.maximizeImage = QRect(QPoint(cw - 38, 13), MaximizeImageSize);
    l.restoreImage = QRect(QPoint(cw - 41, 10), RestoreImageSize);
    l.quitMark = QRect(cw - 19, 2, 9, 23);
    const int hostLeft = l.logo.right() + 1 + 8;
    l.pageHost =
        QRect(hostLeft, l.logo.top(),
              std::max(0, l.minimizeMark.left() - StripSignRoom - 4 - hostLeft), l.logo.height());
    l.grip = QRect(cw - 8, ch - 7, 10, 10);
    l.maximizeShown = normal;
    // A client area too small for the margins leaves the browser empty.
    if (state & Qt::WindowFullScreen)
        l.browser = QRect(0, 0, std::max(0, cw), std::max(0, ch));
    else if (normal)
        l.browser = QRect(BrowserSideMargin, CaptionHeight, std::max(0, cw - 2 * BrowserSideMargin),
                          std::max(0, ch - CaptionHeight - BrowserBottomMargin));
    else
        // CH - 32, as the window has always had it: the browser's last row
        // lies one pixel below the client area, where the window system clips it.
        l.browser = QRect(0, CaptionHeight, std::max(0, cw), std::max(0, ch - CaptionHeight + 1));
    return l;
}

QPoint desktopCentre(const QRect &desktop, const QSize &window)
{
    // Each half is taken separately, as integer divisions.
    const int left = desktop.left() + desktop.width() / 2 - window.width() / 2;
    const int top = desktop.top() + desktop.height() / 2 - window.height() / 2;
    return QPoint(std::max(left, desktop.left()), std::max(top, desktop.top()));
}

QRect captureSignRect(int cw, int glyphs)
{
    const int width = glyphs * CaptureGlyphSize.width() + std::max(0, glyphs - 1) * CaptureGlyphGap;
    // Ends a gap before "_" (cw - 59), level with the middle of the strip's marks.
    return QRect(cw - 59 - 2 * CaptureGlyphGap - width, 7, width, CaptureGlyphSize.height());
}
