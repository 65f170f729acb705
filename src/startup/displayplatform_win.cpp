#include "displayplatform.h"

#include <cstdio>

QString defaultPlatform(const QProcessEnvironment &)
{
    return QStringLiteral("windows");
}

// The streams are left as they are on Windows (quietmessages_win.cpp).
void keepStandardError() {}

void writeStandardError(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void releaseStandardError() {}
