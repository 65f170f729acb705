#include "engineenvironment.h"

#include "certificatestore.h"
#include "renderpath.h"

#include <QFileInfo>
#include <QtGlobal>

#include <unistd.h>

void preparePlatformEngineEnvironment()
{
    // The engine's sandbox cannot start as root; only then is it left off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
    refuseNewCertificateStore();
}
