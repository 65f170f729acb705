#pragma once

#include "privatedisplay.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A Wayland compositor of one test's own, its socket (kestrune-test-...) in a
// private runtime folder, stopped again by its id:
// - weston, headless;
// - weston nested in an X server of the test's own, so that xdotool's input
//   reaches it: the output lies at the X screen's top-left corner, with room
//   to its right where the pointer can leave it (weston turns X pointer
//   positions into relative motion, so each gesture should start by entering
//   the output afresh, see enter(); leaving it without motion inside
//   leaves weston's pointer where it was);
// - sway, headless, as an unprivileged user when run as root (it refuses
//   root), for its IPC (close requests, the tree of windows). It has a
//   runtime folder of its own then: the client's must be the client's own.
//   Its windows float, without a border of sway's, as on a desktop where a
//   person places windows; a virtual pointer device (the test tool
//   virtual-pointer) gives its seat a pointer that the tests drive.
// Weston runs with its debugging protocol: its scene graph tells where each
// client's window lies, and its screenshooter what the output shows; grim
// shows what sway's output shows.
class PrivateWayland
{
public:
    enum class Compositor { Weston, WestonOnX, Sway };

    PrivateWayland() = default;
    PrivateWayland(const PrivateWayland &) = delete;
    PrivateWayland &operator=(const PrivateWayland &) = delete;
    ~PrivateWayland();

    bool start(Compositor compositor, const QSize &output);
    QString error() const { return m_error; }
    QSize outputSize() const { return m_output; }

    // A client's environment for this compositor only: no X display to fall
    // back on.
    void useFor(QProcessEnvironment &env) const;

    // Where the top-level window of process pid lies on the output, as the
    // compositor reports it (its content, without any frame the compositor
    // draws); null when it shows none.
    QRect windowOf(qint64 pid) const;
    // Weston: the scene graph as weston-debug prints it.
    QByteArray sceneGraph() const;
    // Weston: what the output shows.
    QImage screenshot() const;
    // Sway: swaymsg's answer to arguments.
    QByteArray swaymsg(const QStringList &arguments) const;

    // Whether the tests can drive a pointer here (weston in an X server, sway).
    bool hasPointer() const { return m_compositor != Compositor::Weston; }
    // Presses and releases button at point, count times.
    void click(const QPoint &point, int button = 1, int count = 1);
    // Presses button at from, moves by in steps as a hand does, releases.
    void drag(const QPoint &from, const QPoint &by, int button = 1);
    // How far a window moved (or its corner was sized) by the left button
    // follows a drag by: weston follows the pointer from the press, sway from
    // where the window's move began, once the drag distance was crossed on
    // the drag's first step.
    QPoint followedBy(const QPoint &by) const;

private:
    // WestonOnX: moves the pointer off the output and back in at point.
    void enter(const QPoint &point) const;
    // WestonOnX: puts the pointer into the output's bottom-right corner,
    // where weston draws it (its sprite reaches right and down, off the
    // output) in screenshots.
    void park() const;
    // Sway: one command to the virtual pointer ("move X Y", "press B", ...).
    bool point(const QString &command);

    bool fail(const QString &why);
    bool startWeston(bool nested);
    bool startSway();
    QByteArray runClient(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory = {}) const;

    Compositor m_compositor = Compositor::Weston;
    QSize m_output;
    QTemporaryDir m_runtime;
    QTemporaryDir m_swayRuntime;
    QString m_socket;
    QString m_swaySocket;
    QProcess m_process;
    QProcess m_pointer;
    std::unique_ptr<PrivateDisplay> m_display;
    QString m_error;
};
