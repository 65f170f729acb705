// The launcher's show request on Windows: the show command passed with the
// process in its start-up information.
#include "core/launchershow.h"

#include "windowsapi.h"

ShowRequest launcherShowRequest()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::Normal;
    switch (info.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return ShowRequest::Maximized;
    case SW_SHOWMINNOACTIVE:
        return ShowRequest::MinimizedWithoutActivation;
    default:
        // Every other command, SW_SHOWMINIMIZED among them, changes nothing.
        return ShowRequest::Normal;
    }
}
