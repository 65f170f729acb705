/*
 * Words the capture box and the caption strip's sign. captureQuestion() names the page through
 * captureAsker(), captureDetail() gives the line below it, and captureSignName() describes what is
 * in use.
 */
#include "capturetext.h"

#include <QCoreApplication>
#include <QUrl>

namespace
{
// The functions here belong to no QObject class, so this supplies the translation context that a
// class's own tr() would.
QString tr(const char *text)
{
    return QCoreApplication::translate("Capture", text);
}
} // namespace

QString captureAsker(const QUrl &origin)
{
    // The port is hidden only where it is the scheme's own: https at 443 shows "a.example", https
    // at 8443 shows "a.example:8443", and http at 443 keeps ":443".
    const int schemePort = origin.scheme() == QLatin1String("https")  ? 443
                           : origin.scheme() == QLatin1String("http") ? 80
                                                                      : -1;
    QUrl asker;
    asker.setHost(origin.host());
    // An origin that names no port already has -1 here, which leaves the port out of the
    // authority.
    asker.setPort(origin.port() == schemePort ? -1 : origin.port());
    return asker.authority(); // an IPv6 address in brackets, before its port
}

QString captureQuestion(const QUrl &origin, Capture what)
{
    switch (what) {
    case Capture::Camera:
        return tr("%1 wants to use your camera").arg(captureAsker(origin));
    case Capture::Microphone:
        return tr("%1 wants to use your microphone").arg(captureAsker(origin));
    case Capture::CameraAndMicrophone:
        return tr("%1 wants to use your camera and microphone").arg(captureAsker(origin));
    case Capture::Screen:
        return tr("%1 wants to share your screen").arg(captureAsker(origin));
    }
    return {};
}

QString captureDetail(Capture what, bool sourcesOffered)
{
    // For a camera or microphone sourcesOffered has no effect; only the screen's text depends on
    // whether there is a list to choose from.
    if (what != Capture::Screen)
        return tr("The answer holds until Kestrune ends.");
    return sourcesOffered ? tr("Choose what it will see:") : tr("It will see the whole screen.");
}

// With nothing in use the result is empty. Camera and screen together give "Camera in use, screen
// shared", and the screen alone gives "Screen shared".
QString captureSignName(const CaptureInUse &inUse)
{
    QString devices;
    if (inUse.camera && inUse.microphone)
        devices = tr("Camera and microphone in use");
    else if (inUse.camera)
        devices = tr("Camera in use");
    else if (inUse.microphone)
        devices = tr("Microphone in use");
    if (!inUse.screen)
        return devices;
    return devices.isEmpty() ? tr("Screen shared") : tr("%1, screen shared").arg(devices);
}
