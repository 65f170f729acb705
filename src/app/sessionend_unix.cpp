// A confirmed end on Unix: SIGTERM or SIGHUP, taken to the event loop
// through a socket pair.
#include "sessionend.h"

#include <QSocketNotifier>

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

void SessionEnd::holdSignals()
{
    const sigset_t held = endSignals();
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

void SessionEnd::listenForEnd()
{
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
}

void SessionEnd::stopListening()
{
    if (signalPipe[0] < 0)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
