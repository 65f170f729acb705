#include "sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#if !defined(Q_OS_WIN)
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int signalPipe[2] = {-1, -1};

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
} // namespace
#else
#include "win/sessionendnotices.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

namespace
{
// Windows asks every window of the client whether the session may end, and
// may end the process as soon as a window has answered the confirmed end.
// So the query gets the close query's answer, and a confirmed end runs the
// teardown handed over by main() within its notice, and ends the process there.
class SessionEndFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit SessionEndFilter(SessionEnd *end)
        : QObject(end), m_notices([end] { return end->mayEnd(); },
                                  [end] {
                                      emit end->ended();
                                      end->tearDown();
                                  })
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        LRESULT answer = 0;
        if (!m_notices.answer(msg->message, msg->wParam, answer))
            return false;
        *result = answer;
        return true;
    }

private:
    win::SessionEndNotices m_notices;
};
} // namespace
#endif

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::onCommitDataRequest);
#if !defined(Q_OS_WIN)
    const sigset_t held = endSignals();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
        return;
    }
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], buffer, sizeof buffer);
        emit ended();
    });
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // Anything held back arrives now, before the engine starts processes that
    // would inherit the mask.
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
#else
    new SessionEndFilter(this);
#endif
}

void SessionEnd::holdSignals()
{
#if !defined(Q_OS_WIN)
    const sigset_t held = endSignals();
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
#endif
}

SessionEnd::~SessionEnd()
{
#if !defined(Q_OS_WIN)
    if (signalPipe[0] < 0)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
#endif
}

void SessionEnd::setCloseQuery(CloseQuery closeQuery)
{
    m_closeQuery = std::move(closeQuery);
}

void SessionEnd::setTeardown(std::function<void()> teardown)
{
    m_teardown = std::move(teardown);
}

void SessionEnd::tearDown() const
{
    if (m_teardown)
        m_teardown();
}

bool SessionEnd::mayEnd() const
{
    bool CanClose = true;
    if (m_closeQuery)
        m_closeQuery(CanClose);
    return CanClose;
}

void SessionEnd::onCommitDataRequest(QSessionManager &manager)
{
    if (!mayEnd() && manager.allowsInteraction())
        manager.cancel();
}
