#include "renderpath.h"

#include <QDir>
#include <QFileInfo>

QStringList renderNodeDrivers(const QString &drmClassDir)
{
    QStringList drivers;
    const QStringList nodes =
        QDir(drmClassDir).entryList({QStringLiteral("renderD*")}, QDir::AllEntries | QDir::System);
    for (const QString &node : nodes) {
        const QString device = drmClassDir + QLatin1Char('/') + node + QStringLiteral("/device");
        const QFileInfo driver(device + QStringLiteral("/driver"));
        const QString target = driver.exists() ? driver.symLinkTarget() : QString();
        drivers
            << QFileInfo(target.isEmpty() ? QFileInfo(device).symLinkTarget() : target).fileName();
    }
    return drivers;
}

RenderPath chooseRenderPath(const QStringList &renderNodeDrivers,
                            const QByteArray &libglAlwaysSoftware)
{
    const QByteArray forced = libglAlwaysSoftware.trimmed();
    if (!forced.isEmpty() && forced != "0" && forced.toLower() != "false")
        return RenderPath::Software;
    for (const QString &driver : renderNodeDrivers) {
        // A render node whose device could not be named is taken for a GPU.
        if (driver != QLatin1String("vgem") && driver != QLatin1String("vkms"))
            return RenderPath::Gpu;
    }
    return RenderPath::Software;
}

QList<EnvironmentSetting> renderPathSettings(RenderPath path, const RenderChoices &user)
{
    QList<EnvironmentSetting> settings;
    // A user who picked a scene graph keeps everything as it would be.
    if (path != RenderPath::Software || !user.quickBackend.isEmpty() || !user.rhiBackend.isEmpty())
        return settings;
    settings.append(EnvironmentSetting{"QT_QUICK_BACKEND", "software"});
    // Read by the X11 platform only; elsewhere it changes nothing.
    if (user.glIntegration.isEmpty())
        settings.append(EnvironmentSetting{"QT_XCB_GL_INTEGRATION", "none"});
    return settings;
}
