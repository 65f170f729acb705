#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// How the window and the engine draw: through the graphics processor, or all in
// software on a machine that has none, where OpenGL would be Mesa's llvmpipe and
// cost start-up time and memory for nothing.
enum class RenderPath { Gpu, Software };

// The kernel driver of each DRM render node in drmClassDir (/sys/class/drm):
// the name of renderD*/device/driver, or of the device itself where no driver
// is bound to it (vgem's platform device). Empty where there is no render node.
QStringList renderNodeDrivers(const QString &drmClassDir);

// Software only where no render node is driven by a graphics processor: vgem
// and vkms are virtual, every other driver counts as one (virtio_gpu included,
// for virgl), so an unknown device never loses its GPU. A user who forces
// Mesa into software (LIBGL_ALWAYS_SOFTWARE) has no GPU to use either.
RenderPath chooseRenderPath(const QStringList &renderNodeDrivers,
                            const QByteArray &libglAlwaysSoftware);

// What the user set, before the client touches anything.
struct RenderChoices {
    QByteArray quickBackend;  // QT_QUICK_BACKEND
    QByteArray rhiBackend;    // QSG_RHI_BACKEND
    QByteArray glIntegration; // QT_XCB_GL_INTEGRATION
};

// One variable to set in the client's environment.
struct EnvironmentSetting {
    QByteArray name;
    QByteArray value;
    bool operator==(const EnvironmentSetting &o) const
    {
        return name == o.name && value == o.value;
    }
};

// The variables that put the path into effect: none for the GPU path, and none
// that would overrule the user's own choice of a scene graph or GL integration.
// Software: Qt Quick's software scene graph, which draws the engine's view
// (Qt WebEngine then composites in software, without its GPU thread), and on
// X11 no GL integration, so that no OpenGL context (and no llvmpipe with its
// threads and compiler) is made at all.
QList<EnvironmentSetting> renderPathSettings(RenderPath path, const RenderChoices &user);
