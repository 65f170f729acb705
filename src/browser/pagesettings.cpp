#include "pagesettings.h"

#include <QWebEngineSettings>

void applyPageSettings(QWebEngineSettings *settings)
{
    // The viewer is a plugin of the engine's: without plugins a PDF is a download.
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    // Copying by script is granted by this switch alone; reading needs pasting
    // as well, which stays off: a read is asked for and decided by the page's
    // permissions, or on engines that ask nothing, pasting is switched on for
    // the one origin allowed to read (permissions/enginepermissions.cpp).
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
}
