#pragma once

#include <QByteArray>

// The XSETTINGS property of the desktop's settings manager on this display's
// screen (one round trip each for the selection owner and the property), or
// empty where the platform is not X11 or no manager runs.
QByteArray desktopXSettings();
