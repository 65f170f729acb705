#include "newfilemode.h"

std::optional<QFileDevice::Permissions> newFileMode()
{
    // A new file takes the access rules of its folder; there is no mode to give.
    return std::nullopt;
}
