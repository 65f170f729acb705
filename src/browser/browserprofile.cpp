#include "browserprofile.h"

#include "desktopfonts.h"
#include "pagesettings.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile *makeBrowserProfile(QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent); // no storage name: off the record
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    applyPageSettings(profile->settings());
    useDesktopFonts(profile);
    return profile;
}
