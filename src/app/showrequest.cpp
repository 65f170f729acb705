#include "showrequest.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

ShowRequest launcherShowRequest()
{
#if defined(Q_OS_WIN)
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        if (info.wShowWindow == SW_SHOWMAXIMIZED)
            return ShowRequest::Maximized;
        if (info.wShowWindow == SW_SHOWMINNOACTIVE)
            return ShowRequest::MinimizedWithoutActivation;
    }
#endif
    return ShowRequest::Normal;
}

void showAsRequested(QWidget *window, ShowRequest request)
{
    switch (request) {
    case ShowRequest::Maximized:
        window->showMaximized();
        break;
    case ShowRequest::MinimizedWithoutActivation:
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->showMinimized();
        break;
    case ShowRequest::Normal:
        window->show();
        break;
    }
}
