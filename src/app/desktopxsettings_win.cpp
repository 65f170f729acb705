#include "desktopxsettings.h"

QByteArray desktopXSettings()
{
    return {};
}
