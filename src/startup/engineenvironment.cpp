#include "engineenvironment.h"

#include <QtGlobal>

QByteArray engineFlags(const QByteArray &userFlags)
{
    QByteArray flags = userFlags.trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    return flags + "--log-level=3";
}

void appendEngineSwitches(const QByteArray &switches)
{
    if (switches.isEmpty())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + switches);
}

void prepareEngineEnvironment()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    // Graphics drivers keep compiled shaders on disk unless told not to (Mesa;
    // NVIDIA's driver). The engine's processes inherit this environment.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("__GL_SHADER_DISK_CACHE", "0");
    preparePlatformEngineEnvironment();
}
