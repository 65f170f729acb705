#pragma once

#include <QByteArray>
#include <QHash>

// How the desktop wants the text caret to blink, as GTK programs read it.
struct CaretBlink {
    // The whole blink cycle in ms; 0 for a caret that never blinks, -1 where
    // the desktop says nothing (Qt's own value stays).
    int flashTime = -1;
    // The caret rests (stops blinking, shown) after this long without a key
    // or a click: GTK's default of 10 s where the desktop sets none.
    int restAfter = 10000;
};

// The integer settings of an XSETTINGS property (_XSETTINGS_SETTINGS, the
// freedesktop.org format), by name; strings and colours are skipped. A
// property cut short yields what was read before the cut.
QHash<QByteArray, int> xsettingsIntegers(const QByteArray &property);

// Net/CursorBlink, Net/CursorBlinkTime and Gtk/CursorBlinkTimeout (seconds)
// taken into a CaretBlink; values out of range are left at the defaults.
CaretBlink caretBlinkFrom(const QHash<QByteArray, int> &xsettings);
