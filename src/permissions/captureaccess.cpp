/*
 * Decides whether a page may capture or read the clipboard, from its arguments alone. The switch
 * and the origin are tested before the remembered answer, so a kept Allowed grants nothing once
 * either test fails.
 */
#include "captureaccess.h"

#include "sameorigin.h"

#include <QUrl>

namespace
{
bool switchedOn(Capture what, const CaptureSwitches &switches)
{
    switch (what) {
    case Capture::Camera:
        return switches.camera;
    case Capture::Microphone:
        return switches.microphone;
    // With the camera on and the microphone off, a request for both is refused whole, not cut down
    // to the camera.
    case Capture::CameraAndMicrophone:
        return switches.camera && switches.microphone;
    case Capture::Screen:
        return switches.screen;
    }
    return false;
}
} // namespace

Access captureAccess(const QUrl &origin, const QUrl &allowed, Capture what,
                     const CaptureSwitches &switches, Answer remembered)
{
    if (!switchedOn(what, switches) || !sameOrigin(origin, allowed))
        return Access::Refuse;
    // This comes before the remembered answer is looked at, so no kept answer can grant a screen.
    if (what == Capture::Screen)
        return Access::Ask;
    switch (remembered) {
    case Answer::None:
        return Access::Ask;
    case Answer::Allowed:
        return Access::Grant;
    case Answer::Blocked:
        return Access::Refuse;
    }
    return Access::Refuse;
}

bool clipboardReadAllowed(const QUrl &origin, const QUrl &allowed, bool enabled)
{
    return enabled && sameOrigin(origin, allowed);
}

// Flags are only ever set here; to drop one, the holder assigns a fresh value or clears the field.
void CaptureInUse::add(Capture what)
{
    camera = camera || what == Capture::Camera || what == Capture::CameraAndMicrophone;
    microphone = microphone || what == Capture::Microphone || what == Capture::CameraAndMicrophone;
    screen = screen || what == Capture::Screen;
}
