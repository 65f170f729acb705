#include "launchershow.h"

// Only Windows passes a show request with the process.
ShowRequest launcherShowRequest()
{
    return ShowRequest::Normal;
}
