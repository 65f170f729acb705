#pragma once

#include "windowsapi.h"

#include <functional>

namespace win
{

// The window procedure's side of the end of the user's session.
class SessionEndNotices
{
public:
    // mayEnd answers whether the session may end (false while the main window
    // lives, which objects); teardown is the exit's teardown.
    SessionEndNotices(std::function<bool()> mayEnd, std::function<void()> teardown);

    // Answers WM_QUERYENDSESSION and WM_ENDSESSION, setting what the window
    // procedure returns; false for any other message.
    // - WM_QUERYENDSESSION: 1 when mayEnd() lets the session end, else 0.
    // - WM_ENDSESSION with wParam TRUE (the end is confirmed): the teardown
    //   runs at once and the process ends with exit code 0, without
    //   returning: Windows may end it as soon as the notice is answered, and
    //   the loop that dispatched the notice may belong to a window that is
    //   gone now.
    // - WM_ENDSESSION with wParam FALSE (the end was called off): nothing.
    bool answer(UINT message, WPARAM wParam, LRESULT &result) const;

private:
    std::function<bool()> m_mayEnd;
    std::function<void()> m_teardown;
};

// Ends the process at once with exitCode: no exit handlers, no static
// destructors, no library detach code, as when Windows ends it.
[[noreturn]] void endProcess(UINT exitCode);

} // namespace win
