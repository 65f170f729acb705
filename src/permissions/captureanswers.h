#pragma once

#include "captureaccess.h"

// The user's answers for the run, in memory alone: one for the camera, one
// for the microphone. A question for both is answered for both; what was
// asked for both is allowed where both were allowed and blocked where either
// was blocked. The screen is never kept.
class CaptureAnswers
{
public:
    Answer answer(Capture what) const;
    void remember(Capture what, bool allowed);

private:
    Answer m_camera = Answer::None;
    Answer m_microphone = Answer::None;
};
