#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Runs a command to its end and gives its standard output (trimmed).
QByteArray runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

// xdotool with the given arguments.
QByteArray xdo(const QStringList &arguments);

// Visible top-level windows whose title matches the regular expression.
QList<qulonglong> findWindows(const QString &titlePattern);
// Every visible top-level window of process pid, untitled ones too.
QList<qulonglong> windowsOf(qint64 pid);

// Where window lies on the screen (its client area, without a frame).
QRect windowGeometry(qulonglong window);

// The _NET_WM_STATE atoms of window, e.g. "_NET_WM_STATE_MAXIMIZED_VERT".
QByteArrayList windowStates(qulonglong window);

// What the screen shows in rect.
QImage grabScreen(const QRect &rect);

// The built client, copied with a settings.ini of the test's into a folder of
// its own and run from there as a person would start it.
class ClientRun
{
public:
    ClientRun();
    ~ClientRun();

    QString folder() const { return m_dir.path(); }
    QString executable() const;
    void writeSettings(const QByteArray &ini);
    QProcessEnvironment &environment() { return m_env; }
    void setWorkingDirectory(const QString &dir) { m_workingDirectory = dir; }

    bool start();
    // Asks a running client to end (SIGTERM), and kills it if it does not.
    void stop();
    qint64 pid() const { return m_process.processId(); }
    // Waits for the main window and gives its id (0 when none came).
    qulonglong waitForMainWindow(int timeoutMs = 20000);
    // This client's visible windows whose title matches titlePattern; the
    // first once one is up (0 when none came).
    QList<qulonglong> windows(const QString &titlePattern) const;
    qulonglong waitForWindow(const QString &titlePattern, int timeoutMs = 15000) const;
    qulonglong mainWindow() const { return m_window; }
    QRect geometry() const { return windowGeometry(m_window); }
    QImage grab() const { return grabScreen(geometry()); }

    // The pids of the client and of every process below it.
    QList<qint64> processTree() const;

    // Waits for the process to end; its exit code, or -1 if it did not end
    // normally in time.
    int waitForExit(int timeoutMs = 15000);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QByteArray standardOutput();
    QByteArray standardError();
    // For a failed wait: time since start, each process of the tree with its
    // state and processor time, the client's windows and its standard error.
    QString describe();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QProcessEnvironment m_env;
    QString m_workingDirectory;
    qulonglong m_window = 0;
    QByteArray m_out, m_err;
    QElapsedTimer m_started;
};

// What /proc tells of a process: its command line (NUL-separated) and parent.
QByteArray commandLine(qint64 pid);
qint64 parentOf(qint64 pid);
// Whether none of the processes exists any more.
bool processesGone(const QList<qint64> &pids);
// root and every process below it.
QList<qint64> processTreeOf(qint64 root);
// Asks a process of the test's to end, and kills it if it does not in time.
void stopProcess(QProcess &process);

// Waits, spinning the event loop, until predicate holds or timeoutMs passes.
template <typename P> bool waitUntil(P predicate, int timeoutMs = 15000);

#include <QDeadlineTimer>
#include <QTest>

template <typename P> bool waitUntil(P predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

class LoopbackServer;

// Starts client on the page at path of server (with extraSettings in its
// Browser section) and waits until the window is up and the page's first
// contentful paint has reached the screen (pages.h).
bool startShowing(ClientRun &client, const LoopbackServer &server, const QByteArray &path,
                  const QByteArray &extraSettings = {});
// Waits until a page of server has reported its first contentful paint.
bool waitForPresented(ClientRun &client, const LoopbackServer &server);

// Asks the window manager to close window, as its close command does.
void requestClose(qulonglong window);

// A click of button at a point of the screen.
void clickAt(const QPoint &screenPos, int button = 1);
// Clicks at a point until a window of client titled to match appears (the
// engine takes input a moment after its first paint); that window, or 0.
qulonglong clickUntilWindow(const ClientRun &client, const QPoint &screenPos,
                            const QString &titlePattern);
// The steps of a drag, as a hand moves, so that the drag distance is crossed
// on the way (on the first step).
constexpr int DragSteps = 10;
// A drag through the given pointer: moveTo(point), then press(true) at from,
// moves by `by` in DragSteps steps, press(false).
void dragWith(const QPoint &from, const QPoint &by,
              const std::function<void(const QPoint &)> &moveTo,
              const std::function<void(bool down)> &press);
// Presses button at from, moves the pointer by by in steps, and releases it.
void dragBy(const QPoint &from, const QPoint &by, int button = 1);

// The middle of the quit mark "x" of a main window at window.
QPoint quitMarkCentre(const QRect &window);

// Ends the client as a person does, with its quit mark, and gives its exit code.
int quitClient(ClientRun &client);
