// The render path is chosen from the machine's DRM render nodes as sysfs shows
// them (a small fake tree here, links as the kernel makes them), and put into
// effect only where the user chose nothing.
#include "startup/renderpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(RenderPath)
Q_DECLARE_METATYPE(RenderChoices)

namespace
{
// "renderD128=pci/i915": a node whose device is bound to driver i915;
// "renderD129=platform/vgem-": a device with no driver bound (named vgem).
void makeNode(const QString &root, const QString &spec)
{
    const QString node = spec.section(QLatin1Char('='), 0, 0);
    const QString bus = spec.section(QLatin1Char('='), 1).section(QLatin1Char('/'), 0, 0);
    QString driver = spec.section(QLatin1Char('='), 1).section(QLatin1Char('/'), 1);
    const bool bound = !driver.endsWith(QLatin1Char('-'));
    if (!bound)
        driver.chop(1);
    const QString device = root + QStringLiteral("/devices/%1/%2-%3").arg(bus, driver, node);
    QVERIFY(QDir().mkpath(device));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/class/drm/") + node));
    if (bound) {
        const QString drivers = root + QStringLiteral("/bus/%1/drivers/%2").arg(bus, driver);
        QVERIFY(QDir().mkpath(drivers));
        QVERIFY(QFile::link(drivers, device + QStringLiteral("/driver")));
        // The device's own name, as the kernel gives it, is not the driver's.
        QVERIFY(QFile::link(
            device, root + QStringLiteral("/devices/%1/0000:00:0%2.0").arg(bus, node.right(1))));
        QVERIFY(
            QFile::link(root + QStringLiteral("/devices/%1/0000:00:0%2.0").arg(bus, node.right(1)),
                        root + QStringLiteral("/class/drm/") + node + QStringLiteral("/device")));
    } else {
        const QString named = root + QStringLiteral("/devices/%1/%2").arg(bus, driver);
        QVERIFY(QFile::rename(device, named));
        QVERIFY(QFile::link(named, root + QStringLiteral("/class/drm/") + node +
                                       QStringLiteral("/device")));
    }
}
} // namespace

class TestRenderPath : public QObject
{
    Q_OBJECT
private slots:
    void fromSysfs_data();
    void fromSysfs();
    void settings_data();
    void settings();
};

void TestRenderPath::fromSysfs_data()
{
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<bool>("drmClassExists");
    QTest::addColumn<QByteArray>("libglAlwaysSoftware");
    QTest::addColumn<QStringList>("drivers");
    QTest::addColumn<RenderPath>("path");

    const QByteArray unset;
    QTest::newRow("no DRM at all")
        << QStringList() << false << unset << QStringList() << RenderPath::Software;
    QTest::newRow("no render node")
        << QStringList() << true << unset << QStringList() << RenderPath::Software;
    QTest::newRow("display only: a card node, no render node")
        << QStringList{QStringLiteral("card0=platform/simpledrm")} << true << unset << QStringList()
        << RenderPath::Software;
    QTest::newRow("Intel") << QStringList{QStringLiteral("renderD128=pci/i915")} << true << unset
                           << QStringList{QStringLiteral("i915")} << RenderPath::Gpu;
    QTest::newRow("AMD beside its card node")
        << QStringList{QStringLiteral("card0=pci/amdgpu"), QStringLiteral("renderD128=pci/amdgpu")}
        << true << unset << QStringList{QStringLiteral("amdgpu")} << RenderPath::Gpu;
    QTest::newRow("NVIDIA's own driver")
        << QStringList{QStringLiteral("renderD128=pci/nvidia")} << true << unset
        << QStringList{QStringLiteral("nvidia")} << RenderPath::Gpu;
    QTest::newRow("virtual machine with virgl")
        << QStringList{QStringLiteral("renderD128=virtio/virtio_gpu")} << true << unset
        << QStringList{QStringLiteral("virtio_gpu")} << RenderPath::Gpu;
    QTest::newRow("vgem, no driver bound")
        << QStringList{QStringLiteral("renderD128=platform/vgem-")} << true << unset
        << QStringList{QStringLiteral("vgem")} << RenderPath::Software;
    QTest::newRow("vkms and vgem")
        << QStringList{QStringLiteral("renderD128=faux/vkms-"),
                       QStringLiteral("renderD129=platform/vgem-")}
        << true << unset << QStringList{QStringLiteral("vkms"), QStringLiteral("vgem")}
        << RenderPath::Software;
    QTest::newRow("vgem beside a GPU")
        << QStringList{QStringLiteral("renderD128=platform/vgem-"),
                       QStringLiteral("renderD129=pci/i915")}
        << true << unset << QStringList{QStringLiteral("vgem"), QStringLiteral("i915")}
        << RenderPath::Gpu;
    QTest::newRow("user forces Mesa into software")
        << QStringList{QStringLiteral("renderD128=pci/i915")} << true << QByteArray("1")
        << QStringList{QStringLiteral("i915")} << RenderPath::Software;
    QTest::newRow("user's LIBGL_ALWAYS_SOFTWARE=0")
        << QStringList{QStringLiteral("renderD128=pci/i915")} << true << QByteArray("0")
        << QStringList{QStringLiteral("i915")} << RenderPath::Gpu;
    QTest::newRow("user's LIBGL_ALWAYS_SOFTWARE=false")
        << QStringList{QStringLiteral("renderD128=pci/i915")} << true << QByteArray("false")
        << QStringList{QStringLiteral("i915")} << RenderPath::Gpu;
}

void TestRenderPath::fromSysfs()
{
    QFETCH(QStringList, nodes);
    QFETCH(bool, drmClassExists);
    QFETCH(QByteArray, libglAlwaysSoftware);
    QFETCH(QStringList, drivers);
    QFETCH(RenderPath, path);

    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    if (drmClassExists)
        QVERIFY(QDir().mkpath(sys.path() + QStringLiteral("/class/drm")));
    for (const QString &node : nodes) {
        makeNode(sys.path(), node);
        if (QTest::currentTestFailed())
            return;
    }
    QStringList found = renderNodeDrivers(sys.path() + QStringLiteral("/class/drm"));
    QCOMPARE(found, drivers);
    QCOMPARE(chooseRenderPath(found, libglAlwaysSoftware), path);
}

void TestRenderPath::settings_data()
{
    QTest::addColumn<RenderPath>("path");
    QTest::addColumn<RenderChoices>("user");
    QTest::addColumn<QList<EnvironmentSetting>>("settings");

    const QList<EnvironmentSetting> software{{"QT_QUICK_BACKEND", "software"},
                                             {"QT_XCB_GL_INTEGRATION", "none"}};
    QTest::newRow("GPU") << RenderPath::Gpu << RenderChoices{} << QList<EnvironmentSetting>();
    QTest::newRow("GPU, user's GL integration")
        << RenderPath::Gpu << RenderChoices{{}, {}, "xcb_egl"} << QList<EnvironmentSetting>();
    QTest::newRow("software") << RenderPath::Software << RenderChoices{} << software;
    QTest::newRow("software, user picked the RHI scene graph")
        << RenderPath::Software << RenderChoices{"rhi", {}, {}} << QList<EnvironmentSetting>();
    QTest::newRow("software, user picked the software scene graph")
        << RenderPath::Software << RenderChoices{"software", {}, {}} << QList<EnvironmentSetting>();
    QTest::newRow("software, user picked an RHI back end")
        << RenderPath::Software << RenderChoices{{}, "vulkan", {}} << QList<EnvironmentSetting>();
    QTest::newRow("software, user picked the GL integration")
        << RenderPath::Software << RenderChoices{{}, {}, "xcb_egl"}
        << QList<EnvironmentSetting>{{"QT_QUICK_BACKEND", "software"}};
}

void TestRenderPath::settings()
{
    QFETCH(RenderPath, path);
    QFETCH(RenderChoices, user);
    QFETCH(QList<EnvironmentSetting>, settings);
    const QList<EnvironmentSetting> got = renderPathSettings(path, user);
    QStringList shown;
    for (const EnvironmentSetting &s : got)
        shown << QString::fromLatin1(s.name + '=' + s.value);
    QVERIFY2(got == settings, qPrintable(shown.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestRenderPath)
#include "tst_renderpath.moc"
