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
// Weston runs with its debugging protocol: its scene graph tells where each
// client's window lies, and its screenshooter what the output shows.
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

    // WestonOnX: moves the pointer off the output and back in at point.
    void enter(const QPoint &point) const;
    // WestonOnX: puts the pointer into the output's bottom-right corner,
    // where weston draws it (its sprite reaches right and down, off the
    // output) in screenshots.
    void park() const;

private:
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
    std::unique_ptr<PrivateDisplay> m_display;
    QString m_error;
};
