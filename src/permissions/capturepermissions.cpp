/*
 * Holds a profile's capture settings and the user's answers, and merges what its pages hold into
 * one state. The object is a child of the profile, which owns it, and of() finds it there by name.
 */
#include "capturepermissions.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace
{
const QString Name = QStringLiteral("CapturePermissions");
} // namespace

CapturePermissions::CapturePermissions(QWebEngineProfile *profile, const QUrl &allowedOrigin,
                                       const CaptureSwitches &switches, bool clipboardRead)
    : QObject(profile), m_allowed(allowedOrigin), m_switches(switches),
      m_clipboardRead(clipboardRead)
{
    setObjectName(Name);
    // Without it the engine refuses a screen before the client hears of it.
    if (switches.screen)
        profile->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
}

CapturePermissions *CapturePermissions::of(const QWebEngineProfile *profile)
{
    return profile ? profile->findChild<CapturePermissions *>(Name, Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void CapturePermissions::setInUse(const QObject *page, const CaptureInUse &inUse)
{
    // The union is compared before and after, so listeners hear only of changes to the whole. If
    // two pages hold the camera and one lets go, nothing is emitted; when the second does, the
    // signal goes out.
    const CaptureInUse before = this->inUse();
    // An entry with nothing in use is removed, so a page that has let go leaves no key behind. The
    // pointer serves only as a key and is not followed.
    if (inUse.any())
        m_inUse.insert(page, inUse);
    else
        m_inUse.remove(page);
    const CaptureInUse after = this->inUse();
    if (after != before)
        emit inUseChanged(after);
}

CaptureInUse CapturePermissions::inUse() const
{
    CaptureInUse all;
    for (const CaptureInUse &page : m_inUse) {
        all.camera = all.camera || page.camera;
        all.microphone = all.microphone || page.microphone;
        all.screen = all.screen || page.screen;
    }
    return all;
}
