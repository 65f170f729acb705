#pragma once

#include <QString>
#include <QtGlobal>

// What a key the page left unhandled asks of a browser window, as in
// Chromium: F5 / Ctrl+R reload, Ctrl+F5 / Ctrl+Shift+R reload past the cache,
// Alt+Left / Alt+Right back and forward, Ctrl with plus, equals, minus or 0
// (numpad keys too) zoom, Ctrl+F and F3 / Shift+F3 find, Ctrl+P print.
enum class KeyCommand {
    None,
    Reload,
    ReloadBypassingCache,
    Back,
    Forward,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Find,
    FindNext,
    FindPrevious,
    Print,
};

KeyCommand keyCommand(int key, Qt::KeyboardModifiers modifiers);

// Chromium's zoom steps, 25 % to 500 %: the next one from current in
// direction (+1 in, -1 out); at either end that end's step.
qreal nextZoomFactor(qreal current, int direction);

// The zoom as it is shown while it changes, e.g. "125 %".
QString zoomText(qreal factor);
