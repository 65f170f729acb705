#include "systemerrortext.h"

#include <cstring>

QString systemErrorText(int code)
{
    return QStringLiteral("System Error.  Code: %1.\n").arg(code) +
           QString::fromLocal8Bit(std::strerror(code));
}
