#include "showrequest.h"

#include <QWidget>

void showAsRequested(QWidget *window, ShowRequest request)
{
    switch (request) {
    case ShowRequest::Maximized:
        window->showMaximized();
        break;
    case ShowRequest::MinimizedWithoutActivation:
        // A hidden window shown minimized is not activated: Qt asks Windows for
        // SW_SHOWMINNOACTIVE. Qt::WA_ShowWithoutActivating must not be set, as
        // Qt then asks for SW_SHOWNOACTIVATE, which shows the window restored.
        window->showMinimized();
        break;
    case ShowRequest::Normal:
        window->show();
        break;
    }
}
