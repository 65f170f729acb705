#include "engineenvironment.h"

#include "certificatestore.h"
#include "renderpath.h"
#include "sessionbus.h"

#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The socket of a systemd user session's bus, as libdbus accepts it.
bool userBusSocket()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info;
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// Without a bus libdbus would launch one for the client and for each of the
// engine's processes that asks, and it would outlive them all: D-Bus is told
// there is none before Qt or the engine reach for it.
void refuseSessionBusLaunch()
{
    if (!sessionBusGiven(qgetenv("DBUS_SESSION_BUS_ADDRESS"), userBusSocket()))
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBusAddress);
}
} // namespace

void preparePlatformEngineEnvironment()
{
    refuseSessionBusLaunch();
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
