#include "pagesettings.h"

#include <QWebEngineSettings>

void applyPageSettings(QWebEngineSettings *settings)
{
    // The viewer is a plugin of the engine's: without plugins a PDF is a download.
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    // Copying by script is granted by this switch alone; reading needs pasting
    // as well, which stays off, so a read is asked for and refused (webpage.cpp).
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
}
