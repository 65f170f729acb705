#include "clientrun.h"

#include "frame/layout.h"
#include "loopbackserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <csignal>

QByteArray runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput().trimmed();
}

QByteArray xdo(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments);
}

namespace
{
// The visible windows that xdotool search finds with arguments.
QList<qulonglong> searchWindows(const QStringList &arguments)
{
    QList<qulonglong> ids;
    const QByteArray out =
        xdo(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + arguments);
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            ids << line.trimmed().toULongLong();
    return ids;
}
} // namespace

QList<qulonglong> findWindows(const QString &titlePattern)
{
    return searchWindows({QStringLiteral("--name"), titlePattern});
}

QList<qulonglong> windowsOf(qint64 pid)
{
    return searchWindows({QStringLiteral("--pid"), QString::number(pid)});
}

QRect windowGeometry(qulonglong window)
{
    const QString info = QString::fromUtf8(
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
    auto field = [&](const char *name) {
        const QRegularExpression re(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

QByteArrayList windowStates(qulonglong window)
{
    const QByteArray out =
        runTool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    QByteArrayList states;
    const int eq = out.indexOf('=');
    if (eq >= 0)
        for (const QByteArray &s : out.mid(eq + 1).split(','))
            if (!s.trimmed().isEmpty())
                states << s.trimmed();
    return states;
}

QImage grabScreen(const QRect &rect)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

ClientRun::ClientRun() : m_env(QProcessEnvironment::systemEnvironment())
{
    QFile::copy(QStringLiteral(KESTRUNE_BINARY), executable());
    m_workingDirectory = m_dir.path();
}

ClientRun::~ClientRun()
{
    stop();
}

void ClientRun::stop()
{
    if (running()) {
        ::kill(pid_t(pid()), SIGTERM);
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

QString ClientRun::executable() const
{
    return m_dir.filePath(QStringLiteral("kestrune"));
}

void ClientRun::writeSettings(const QByteArray &ini)
{
    QFile f(m_dir.filePath(QStringLiteral("settings.ini")));
    if (!f.open(QIODevice::WriteOnly))
        QFAIL(qPrintable(f.errorString()));
    f.write(ini);
}

bool ClientRun::start()
{
    m_process.setProcessEnvironment(m_env);
    m_process.setWorkingDirectory(m_workingDirectory);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_started.start();
    m_process.start(executable(), {});
    return m_process.waitForStarted();
}

qulonglong ClientRun::waitForMainWindow(int timeoutMs)
{
    waitUntil(
        [&] {
            m_window = windows(QStringLiteral("^Kestrune$")).value(0);
            return m_window != 0 || !running();
        },
        timeoutMs);
    if (!m_window)
        qWarning().noquote() << "no main window:" << describe();
    return m_window;
}

QList<qulonglong> ClientRun::windows(const QString &titlePattern) const
{
    // Another client's windows may be about (a second instance, a helper).
    QList<qulonglong> mine;
    for (qulonglong w : findWindows(titlePattern))
        if (xdo({QStringLiteral("getwindowpid"), QString::number(w)}).toLongLong() == pid())
            mine << w;
    return mine;
}

qulonglong ClientRun::waitForWindow(const QString &titlePattern, int timeoutMs) const
{
    qulonglong window = 0;
    waitUntil([&] { return (window = windows(titlePattern).value(0)) != 0; }, timeoutMs);
    return window;
}

QByteArray commandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 parentOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The command name may hold spaces; the fields after it are plain.
    const QByteArray s = f.readAll();
    return s.mid(s.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

bool processesGone(const QList<qint64> &pids)
{
    for (qint64 p : pids)
        if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(p)))
            return false;
    return true;
}

QList<qint64> processTreeOf(qint64 root)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 id = e.toLongLong(&ok);
        if (ok)
            children.insert(parentOf(id), id);
    }
    QList<qint64> tree{root};
    for (int i = 0; i < tree.size(); ++i)
        tree << children.values(tree[i]);
    return tree;
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

QList<qint64> ClientRun::processTree() const
{
    if (!running())
        return {};
    return processTreeOf(pid());
}

int ClientRun::waitForExit(int timeoutMs)
{
    if (!waitUntil([&] { return !running(); }, timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray ClientRun::standardOutput()
{
    m_out += m_process.readAllStandardOutput();
    return m_out;
}

QByteArray ClientRun::standardError()
{
    m_err += m_process.readAllStandardError();
    return m_err;
}

namespace
{
QString procFile(qint64 pid, const QString &file)
{
    QFile f(QStringLiteral("/proc/%1/").arg(pid) + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().trimmed()) : QString();
}

// One line of a process: its name, the engine's process type, its state, its
// processor time in ticks, and where it waits in the kernel.
QString processLine(qint64 pid)
{
    const QString stat = procFile(pid, QStringLiteral("stat"));
    if (stat.isEmpty())
        return {};
    const QStringList fields =
        stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    const QString cmd = QString::fromLocal8Bit(commandLine(pid));
    const int at = cmd.indexOf(QStringLiteral("--type="));
    const QString type = at < 0 ? QString() : cmd.mid(at).section(QChar(0), 0, 0);
    return QStringLiteral("\n  %1 %2 %3 state %4, %5 ticks, waits in %6")
        .arg(pid)
        .arg(procFile(pid, QStringLiteral("comm")), type, fields.value(0))
        .arg(fields.value(11).toLongLong() + fields.value(12).toLongLong())
        .arg(procFile(pid, QStringLiteral("wchan")));
}
} // namespace

QString ClientRun::describe()
{
    QString d = QStringLiteral("%1 ms after start, ").arg(m_started.elapsed());
    d += running() ? QStringLiteral("running")
                   : QStringLiteral("ended with %1").arg(m_process.exitCode());
    for (qint64 p : processTree())
        d += processLine(p);
    // Where each of the client's own threads waits.
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid()))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &t : tasks)
        d += QStringLiteral("\n    thread %1 %2: %3, syscall %4")
                 .arg(t, procFile(pid(), QStringLiteral("task/%1/comm").arg(t)),
                      procFile(pid(), QStringLiteral("task/%1/wchan").arg(t)),
                      procFile(pid(), QStringLiteral("task/%1/syscall").arg(t))
                          .section(QLatin1Char(' '), 0, 0));
    // The display's own server and window manager, started beside this test.
    for (qint64 p : processTreeOf(parentOf(QCoreApplication::applicationPid()))) {
        const QString comm = procFile(p, QStringLiteral("comm"));
        if (comm == QLatin1String("Xvfb") || comm == QLatin1String("openbox"))
            d += processLine(p);
    }
    // Every window of the client, mapped or not.
    if (running())
        for (const QByteArray &line :
             xdo({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid())})
                 .split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QString info = QString::fromUtf8(runTool(
                QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromLatin1(line)}));
            d += QStringLiteral("\n  window %1 %2 %3")
                     .arg(QString::fromLatin1(line), info.section(QLatin1Char('"'), 1, 1),
                          info.section(QStringLiteral("Map State: "), 1, 1)
                              .section(QLatin1Char('\n'), 0, 0));
        }
    d += QStringLiteral("\n  standard error:\n") + QString::fromLocal8Bit(standardError());
    return d;
}

void requestClose(qulonglong window)
{
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                       QStringLiteral("0x%1").arg(window, 0, 16)});
}

void clickAt(const QPoint &screenPos, int button)
{
    xdo({QStringLiteral("mousemove"), QString::number(screenPos.x()),
         QString::number(screenPos.y())});
    xdo({QStringLiteral("click"), QString::number(button)});
}

qulonglong clickUntilWindow(const ClientRun &client, const QPoint &screenPos,
                            const QString &titlePattern)
{
    qulonglong window = 0;
    waitUntil([&] {
        clickAt(screenPos);
        return (window = client.waitForWindow(titlePattern, 1000)) != 0;
    });
    return window;
}

void dragWith(const QPoint &from, const QPoint &by,
              const std::function<void(const QPoint &)> &moveTo,
              const std::function<void(bool down)> &press)
{
    moveTo(from);
    press(true);
    for (int i = 1; i <= DragSteps; ++i) {
        moveTo(from + by * i / DragSteps);
        QTest::qWait(20);
    }
    QTest::qWait(100);
    press(false);
}

void dragBy(const QPoint &from, const QPoint &by, int button)
{
    dragWith(
        from, by,
        [](const QPoint &at) {
            xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        },
        [button](bool down) {
            xdo({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"),
                 QString::number(button)});
        });
}

QPoint quitMarkCentre(const QRect &window)
{
    return window.topLeft() +
           windowLayout(Qt::WindowNoState, window.width(), window.height()).quitMark.center();
}

int quitClient(ClientRun &client)
{
    if (!client.mainWindow() && !client.waitForMainWindow())
        return -1;
    clickAt(quitMarkCentre(client.geometry()));
    const int code = client.waitForExit();
    // What the client was doing, for a quit that did not end it: a lost click
    // leaves it running, a crash shows in its output.
    if (code != 0)
        qWarning().noquote() << "quit mark clicked; exit" << code << "\n" << client.describe();
    return code;
}

bool startShowing(ClientRun &client, const LoopbackServer &server, const QByteArray &path,
                  const QByteArray &extraSettings)
{
    client.writeSettings("[Browser]\nDefaultURL=" + server.url(path) + "\n" + extraSettings);
    return client.start() && client.waitForMainWindow() && waitForPresented(client, server);
}

bool waitForPresented(ClientRun &client, const LoopbackServer &server)
{
    if (waitUntil([&] { return server.count("/presented") > 0; }))
        return true;
    QByteArrayList seen;
    for (const SeenRequest &r : server.requests())
        seen << r.target;
    qWarning().noquote() << "not presented; the server saw" << seen.join(' ') << "\n"
                         << client.describe();
    return false;
}
