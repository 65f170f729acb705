#pragma once

#include <QString>

class QWebEngineProfile;

// The style that gives a page's form controls family, unless the page styles
// them itself: as a script that adopts it into each document.
QString desktopFontScript(const QString &family);

// Form controls in the desktop's sans-serif, as Chromium draws them. Qt
// WebEngine tells the engine no system font, and the engine then falls back
// to the standard font, a serif.
void useDesktopFonts(QWebEngineProfile *profile);
