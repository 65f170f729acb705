/*
 * Keeps one answer for each device and derives the answer for both from the two.
 */
#include "captureanswers.h"

Answer CaptureAnswers::answer(Capture what) const
{
    switch (what) {
    case Capture::Camera:
        return m_camera;
    case Capture::Microphone:
        return m_microphone;
    case Capture::CameraAndMicrophone:
        // With the camera allowed and the microphone not yet asked, neither test decides, so the
        // result is None and the question is put. Blocking it then sets both devices to Blocked,
        // the camera's earlier Allowed included.
        if (m_camera == Answer::Blocked || m_microphone == Answer::Blocked)
            return Answer::Blocked;
        return m_camera == Answer::Allowed && m_microphone == Answer::Allowed ? Answer::Allowed
                                                                              : Answer::None;
    case Capture::Screen:
        return Answer::None;
    }
    return Answer::None;
}

void CaptureAnswers::remember(Capture what, bool allowed)
{
    const Answer answer = allowed ? Answer::Allowed : Answer::Blocked;
    if (what == Capture::Camera || what == Capture::CameraAndMicrophone)
        m_camera = answer;
    if (what == Capture::Microphone || what == Capture::CameraAndMicrophone)
        m_microphone = answer;
}
