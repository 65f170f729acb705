#include "privatewayland.h"

#include "clientrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

#include <pwd.h>
#include <unistd.h>

namespace
{
// Room beside the nested output for the pointer to leave it.
const QSize Margin(200, 100);

QString uniqueSocketName(const char *compositor)
{
    static int count = 0;
    return QStringLiteral("kestrune-test-%1-%2-%3")
        .arg(QLatin1String(compositor))
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

// The content rectangle of the first window of pid in a sway tree node.
QRect swayWindow(const QJsonObject &node, qint64 pid)
{
    if (node.value(QLatin1String("pid")).toInteger() == pid) {
        const QJsonObject r = node.value(QLatin1String("rect")).toObject();
        const QJsonObject w = node.value(QLatin1String("window_rect")).toObject();
        auto v = [](const QJsonObject &o, const char *key) {
            return o.value(QLatin1String(key)).toInt();
        };
        return QRect(v(r, "x") + v(w, "x"), v(r, "y") + v(w, "y"), v(w, "width"), v(w, "height"));
    }
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
            const QRect found = swayWindow(child.toObject(), pid);
            if (!found.isNull())
                return found;
        }
    return {};
}
} // namespace

PrivateWayland::~PrivateWayland()
{
    stopProcess(m_pointer);
    stopProcess(m_process);
}

bool PrivateWayland::fail(const QString &why)
{
    m_error = why + QStringLiteral("\n") + QString::fromLocal8Bit(m_process.readAll());
    return false;
}

bool PrivateWayland::start(Compositor compositor, const QSize &output)
{
    m_compositor = compositor;
    m_output = output;
    if (!m_runtime.isValid())
        return fail(QStringLiteral("no runtime folder"));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setWorkingDirectory(m_runtime.path());
    switch (compositor) {
    case Compositor::Weston:
        return startWeston(false);
    case Compositor::WestonOnX:
        return startWeston(true);
    case Compositor::Sway:
        return startSway();
    }
    return false;
}

bool PrivateWayland::startWeston(bool nested)
{
    // A plain background and no panel: the output is the windows' alone. No
    // fade-in at start: weston 16 crashes (SIGSEGV in its shell's
    // click-to-activate binding) on a click that lands while its fade
    // surface is on top, and a test clicks as soon as the client shows.
    QFile ini(m_runtime.filePath(QStringLiteral("weston.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return fail(ini.errorString());
    ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff304050\n"
              "locking=false\nstartup-animation=none\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    if (nested) {
        m_display = std::make_unique<PrivateDisplay>();
        const QSize screen = m_output + Margin;
        if (!m_display->start(screen, {QRect(QPoint(0, 0), screen)}, false))
            return fail(m_display->error());
        env.insert(QStringLiteral("DISPLAY"), m_display->name());
    } else {
        env.remove(QStringLiteral("DISPLAY"));
    }
    m_socket = uniqueSocketName("weston");
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral("weston"),
                    {nested ? QStringLiteral("--backend=x11-backend.so")
                            : QStringLiteral("--backend=headless-backend.so"),
                     QStringLiteral("--use-pixman"), QStringLiteral("--debug"),
                     QStringLiteral("--width=%1").arg(m_output.width()),
                     QStringLiteral("--height=%1").arg(m_output.height()),
                     QStringLiteral("--socket=") + m_socket,
                     QStringLiteral("--config=") + ini.fileName(),
                     QStringLiteral("--idle-time=0")});
    if (!m_process.waitForStarted())
        return fail(QStringLiteral("weston did not start"));
    // Ready once its shell has put up the background.
    if (!waitUntil(
            [&] {
                return m_process.state() == QProcess::NotRunning ||
                       sceneGraph().contains("background for output");
            },
            30000) ||
        m_process.state() == QProcess::NotRunning)
        return fail(QStringLiteral("weston did not come up"));
    return true;
}

bool PrivateWayland::startSway()
{
    if (!m_swayRuntime.isValid())
        return fail(QStringLiteral("no runtime folder for sway"));
    const QString config = m_swayRuntime.filePath(QStringLiteral("config"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The background is weston's (swaybg draws it).
    file.write(QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0 0 bg #304050 "
                              "solid_color\nxwayland disable\nfor_window [title=\".*\"] floating "
                              "enable\ndefault_floating_border none\n")
                   .arg(m_output.width())
                   .arg(m_output.height())
                   .toUtf8());
    file.close();

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_swayRuntime.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_swayRuntime.path());
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_swayRuntime.path());
    QString program = QStringLiteral("sway");
    QStringList arguments{QStringLiteral("-c"), config};
    if (::geteuid() == 0) {
        // sway will not run as root: as nobody, owning its runtime folder.
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return fail(QStringLiteral("no user nobody"));
        if (::chown(QFile::encodeName(m_swayRuntime.path()).constData(), nobody->pw_uid,
                    nobody->pw_gid) != 0 ||
            ::chown(QFile::encodeName(config).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            return fail(QStringLiteral("cannot hand the runtime folder to nobody"));
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return fail(QStringLiteral("sway did not start"));

    // sway names its sockets itself. The display socket moves to the tests'
    // name in the client's runtime folder (clients find it by its path).
    const QDir dir(m_swayRuntime.path());
    QString waylandSocket;
    if (!waitUntil(
            [&] {
                const QStringList ipc =
                    dir.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
                const QStringList display =
                    dir.entryList({QStringLiteral("wayland-*")}, QDir::System)
                        .filter(QRegularExpression(QStringLiteral("^wayland-\\d+$")));
                if (!ipc.isEmpty() && !display.isEmpty()) {
                    m_swaySocket = dir.filePath(ipc.first());
                    waylandSocket = dir.filePath(display.first());
                    return true;
                }
                return m_process.state() == QProcess::NotRunning;
            },
            30000) ||
        waylandSocket.isEmpty())
        return fail(QStringLiteral("sway did not come up"));
    m_socket = uniqueSocketName("sway");
    if (::rename(QFile::encodeName(waylandSocket).constData(),
                 QFile::encodeName(m_runtime.filePath(m_socket)).constData()) != 0)
        return fail(QStringLiteral("cannot move the sway socket"));
    if (!waitUntil(
            [&] {
                return swaymsg({QStringLiteral("-t"), QStringLiteral("get_outputs")})
                    .contains("HEADLESS-1");
            },
            30000))
        return fail(QStringLiteral("sway does not answer"));

    QProcessEnvironment pointerEnv = QProcessEnvironment::systemEnvironment();
    useFor(pointerEnv);
    m_pointer.setProcessEnvironment(pointerEnv);
    m_pointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pointer.start(QStringLiteral(KESTRUNE_VIRTUAL_POINTER),
                    {QString::number(m_output.width()), QString::number(m_output.height())});
    if (!m_pointer.waitForStarted() || !m_pointer.waitForReadyRead(10000) ||
        m_pointer.readLine().trimmed() != "ready")
        return fail(QStringLiteral("no virtual pointer on sway's seat"));
    // Where nothing lies, until a gesture.
    point(QStringLiteral("move %1 %2").arg(m_output.width() - 1).arg(m_output.height() - 1));
    return true;
}

bool PrivateWayland::point(const QString &command)
{
    m_pointer.write(command.toUtf8() + '\n');
    while (m_pointer.canReadLine() || m_pointer.waitForReadyRead(5000)) {
        if (m_pointer.readLine().trimmed() == "ok")
            return true;
    }
    qWarning("virtual pointer: no answer to %s", qPrintable(command));
    return false;
}

void PrivateWayland::click(const QPoint &at, int button, int count)
{
    if (m_compositor == Compositor::WestonOnX) {
        enter(at);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
             QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
        park();
        return;
    }
    point(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            QTest::qWait(80);
        point(QStringLiteral("press %1").arg(button));
        point(QStringLiteral("release %1").arg(button));
    }
}

void PrivateWayland::drag(const QPoint &from, const QPoint &by, int button)
{
    if (m_compositor == Compositor::WestonOnX) {
        enter(from);
        dragBy(from, by, button);
        park();
        return;
    }
    dragWith(
        from, by,
        [this](const QPoint &at) { point(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())); },
        [this, button](bool down) {
            point(QStringLiteral("%1 %2").arg(down ? "press" : "release").arg(button));
        });
}

QPoint PrivateWayland::followedBy(const QPoint &by) const
{
    return m_compositor == Compositor::Sway ? by - by / DragSteps : by;
}

void PrivateWayland::useFor(QProcessEnvironment &env) const
{
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
}

QByteArray PrivateWayland::runClient(const QString &program, const QStringList &arguments,
                                     const QString &workingDirectory) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    useFor(env);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDirectory.isEmpty() ? m_runtime.path() : workingDirectory);
    p.start(program, arguments);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput();
}

QByteArray PrivateWayland::sceneGraph() const
{
    return runClient(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
}

QImage PrivateWayland::screenshot() const
{
    // weston's writes wayland-screenshot-<time>.png into its working folder.
    QTemporaryDir shots;
    if (m_compositor == Compositor::Sway)
        runClient(QStringLiteral("grim"), {QStringLiteral("shot.png")}, shots.path());
    else
        runClient(QStringLiteral("weston-screenshooter"), {}, shots.path());
    const QStringList files = QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    if (files.isEmpty())
        return {};
    return QImage(QDir(shots.path()).filePath(files.first())).convertToFormat(QImage::Format_RGB32);
}

QByteArray PrivateWayland::swaymsg(const QStringList &arguments) const
{
    return runClient(QStringLiteral("swaymsg"),
                     QStringList{QStringLiteral("-s"), m_swaySocket} + arguments);
}

QRect PrivateWayland::windowOf(qint64 pid) const
{
    if (m_compositor == Compositor::Sway) {
        const QJsonDocument tree =
            QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}));
        return swayWindow(tree.object(), pid);
    }
    // "View 0 (role xdg_toplevel, PID 42, ...):" and, a line below,
    // "position: (183, 212) -> (1233, 887)"; a minimized window is in no
    // layer that it lists.
    const QRegularExpression view(
        QStringLiteral("role xdg_toplevel, PID %1,.*\\n\\s*position: \\((-?[\\d.]+), "
                       "(-?[\\d.]+)\\) -> \\((-?[\\d.]+), (-?[\\d.]+)\\)")
            .arg(pid));
    const auto m = view.match(QString::fromUtf8(sceneGraph()));
    if (!m.hasMatch())
        return {};
    auto at = [&](int i) {
        return qRound(m.captured(i).toDouble());
    };
    return QRect(QPoint(at(1), at(2)), QPoint(at(3) - 1, at(4) - 1));
}

void PrivateWayland::enter(const QPoint &point) const
{
    xdo({QStringLiteral("mousemove"), QString::number(m_output.width() + Margin.width() / 2),
         QString::number(m_output.height() / 2)});
    xdo({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

void PrivateWayland::park() const
{
    enter(QPoint(m_output.width() - 2, m_output.height() - 2));
}
