#include "engineenvironment.h"

#include "certificatestore.h"
#include "renderpath.h"

#include <QFileInfo>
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
#if defined(Q_OS_LINUX)
    // With this the engine builds the page's tree for assistive technology
    // while, and only while, Qt's accessibility is active; Qt WebEngine 6.4
    // leaves it off on Linux otherwise. It is read once, when the engine
    // starts. A value of the user's stands.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QStringList drivers = renderNodeDrivers(QStringLiteral("/sys/class/drm"));
    // NVIDIA's own driver can drive its GPU without its DRM module, so
    // without a render node.
    if (QFileInfo::exists(QStringLiteral("/proc/driver/nvidia")))
        drivers << QStringLiteral("nvidia");
    const RenderPath path = chooseRenderPath(drivers, qgetenv("LIBGL_ALWAYS_SOFTWARE"));
    const RenderChoices user{qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"),
                             qgetenv("QT_XCB_GL_INTEGRATION")};
    for (const EnvironmentSetting &setting : renderPathSettings(path, user))
        qputenv(setting.name.constData(), setting.value);
#endif
    refuseNewCertificateStore();
}
