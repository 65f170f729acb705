#pragma once

class QUrl;

// What a page may capture, and whether it may: the decision alone, without a
// page or a box.

// What one request asks for. A page that asks for camera and microphone at
// once asks for both in one question.
enum class Capture { Camera, Microphone, CameraAndMicrophone, Screen };

// settings.ini's switches (EnableCamera, EnableMicrophone, EnableScreenSharing).
struct CaptureSwitches {
    bool camera = false;
    bool microphone = false;
    bool screen = false;
};

// The user's answer kept for the run, for what was asked; None before one.
enum class Answer { None, Allowed, Blocked };

enum class Access { Refuse, Ask, Grant };

// What the pages hold of what they were granted: the caption strip's sign.
struct CaptureInUse {
    bool camera = false;
    bool microphone = false;
    bool screen = false;

    void add(Capture what);
    bool any() const { return camera || microphone || screen; }
    bool operator==(const CaptureInUse &o) const
    {
        return camera == o.camera && microphone == o.microphone && screen == o.screen;
    }
    bool operator!=(const CaptureInUse &o) const { return !(*this == o); }
};

// The start page's origin (allowed) may ask for what its switches let it,
// camera and microphone together only where both are on; every other origin,
// and whatever is switched off, is refused unasked. A kept answer stands in
// for the question, but for the screen, which is asked every time.
Access captureAccess(const QUrl &origin, const QUrl &allowed, Capture what,
                     const CaptureSwitches &switches, Answer remembered);

// Whether the page of allowed may read the clipboard by script: only its own
// origin, and only where settings.ini's EnableClipboardRead lets it.
bool clipboardReadAllowed(const QUrl &origin, const QUrl &allowed, bool enabled);
