#pragma once

#include "core/windowmetrics.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

// Where every control of the main window lies for a window state and client
// size. The caption strip is 33 pixels high; in the normal state the browser
// has margins of 5 at the sides and 4 below, maximized or minimized none. In
// full screen the browser takes the whole client area, over the strip.
struct WindowLayout {
    QRect logo;
    QRect minimizeMark; // "_"
    QRect maximizeImage;
    QRect restoreImage;
    QRect quitMark; // "x"
    QRect pageHost; // whose page it is, between the logo and "_"
    QRect grip;
    QRect browser;
    bool maximizeShown = true; // else the restore image shows
};

WindowLayout windowLayout(Qt::WindowStates state, int clientWidth, int clientHeight);

constexpr QSize StartClientSize(1050, 675);
constexpr int BrowserSideMargin = 5;
constexpr int BrowserBottomMargin = 4;
// Where the page begins in a normal window's client area.
constexpr QPoint NormalPageOrigin(BrowserSideMargin, CaptionHeight);
// The pictures of the strip, in device-independent pixels.
constexpr QSize LogoSize(25, 25);
constexpr QSize MaximizeImageSize(10, 9);
constexpr QSize RestoreImageSize(16, 14);
// The sign of what the pages capture: one picture per kind (camera,
// microphone, screen) side by side, the last just left of "_".
constexpr QSize CaptureGlyphSize(16, 14);
constexpr int CaptureGlyphGap = 4;
QRect captureSignRect(int clientWidth, int glyphs);
// Kept free at the right end of the page's host, left of "_", for the sign of
// what the pages capture at its widest (three pictures).
constexpr int StripSignRoom = 3 * CaptureGlyphSize.width() + 4 * CaptureGlyphGap;
// The strip's blue, behind the caption controls and in the margins.
constexpr QRgb StripColour = qRgb(0x23, 0x81, 0xDE);

// Top-left corner of a window of the given size centred on the desktop, no
// further left or up than the desktop's own top-left corner.
QPoint desktopCentre(const QRect &desktop, const QSize &window);
