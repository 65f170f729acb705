#include "engineenvironment.h"

#include "certificatestore.h"

#include <QtGlobal>

#if !defined(Q_OS_WIN)
#include <unistd.h>
#endif

QByteArray engineFlags(const QByteArray &userFlags)
{
    QByteArray flags = userFlags.trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    return flags + "--log-level=3";
}

void prepareEngineEnvironment()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
#if !defined(Q_OS_WIN)
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // Graphics drivers keep compiled shaders on disk unless told not to (Mesa;
    // NVIDIA's driver). The engine's processes inherit this environment.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("__GL_SHADER_DISK_CACHE", "0");
    refuseNewCertificateStore();
}
