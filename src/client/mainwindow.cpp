#include "mainwindow.h"

#include "app/dialogstate.h"
#include "browser/browserprofile.h"
#include "browser/chromium.h"
#include "browser/desktopnotifications.h"
#include "browser/downloads.h"
#include "browser/urltext.h"
#include "browser/viewfeatures.h"
#include "frame/capturesign.h"
#include "frame/kestrune.h"
#include "frame/restorewatch.h"
#include "network/certificaterequests.h"
#include "permissions/capturepermissions.h"
#include "settings/settings.h"
#include "startup/sessionbus.h"

TKestrune *makeMainWindow()
{
    // The page's dialogs keep nothing on disk, as the profile keeps nothing.
    keepDialogStateInMemory();
    // The window reads the settings as it is made (FormCreate).
    auto *window = new TKestrune(makeBrowserProfile(nullptr));
    // A page whose renderer dies is loaded again rather than left grey, from
    // the start URL when it never showed one.
    attachViewFeatures(window->Chromium1, window, [] { return DefaultURL; });
    // Restored before Qt heard it was minimized, it is not minimized.
    new RestoreWatch(window);
    // A site that asks for a client certificate gets the one from this
    // issuer without a box, where the user holds exactly one.
    CertificateRequests::setAutoSelectIssuer(window->profile(), AutoSelectCertificateIssuer);
    // Downloads are dropped unless settings.ini allows them; "x" asks before
    // it cancels one on its way.
    auto *downloads = new Downloads(window->profile(), window->Chromium1, EnableDownloads != 0);
    window->setQuitQuestion([downloads](std::function<void()> quit, std::function<void()> keep) {
        downloads->askToQuit(std::move(quit), std::move(keep));
    });
    // So are notifications, and then only the start page's origin may show
    // them; without a session bus there is no service to show them, and the
    // page is refused.
    // Camera, microphone and screen are asked for by the start page's origin
    // alone, where settings.ini lets it; the strip shows what the pages hold.
    auto *captures = new CapturePermissions(
        window->profile(), QUrl(urlText(DefaultURL)),
        CaptureSwitches{EnableCamera, EnableMicrophone, EnableScreenSharing}, EnableClipboardRead);
    QObject::connect(captures, &CapturePermissions::inUseChanged, window->InUseSign,
                     &CaptureSign::setInUse);
    if (EnableNotifications && hasSessionBus())
        new DesktopNotifications(window->profile(), QUrl(urlText(DefaultURL)), window);
    return window;
}
