#include "browserprofile.h"

#include "desktopfonts.h"
#include "pagesettings.h"
#include "spellchecklanguage.h"
#include "spelldictionaries.h"

#include <QLocale>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace
{
// Left off where no dictionary fits: the engine would only warn on every start.
void checkSpelling(QWebEngineProfile *profile)
{
    const QString language =
        spellCheckLanguage(QLocale::system().name(), availableSpellDictionaries());
    if (language.isEmpty())
        return;
    profile->setSpellCheckLanguages({language});
    profile->setSpellCheckEnabled(true);
}
} // namespace

QWebEngineProfile *makeBrowserProfile(QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent); // no storage name: off the record
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    applyPageSettings(profile->settings());
    useDesktopFonts(profile);
    checkSpelling(profile);
    return profile;
}
