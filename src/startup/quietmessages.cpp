#include "quietmessages.h"

#include "app/errorboxes.h"
#include "app/errors.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <exception>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    // A box needs the application and its thread; elsewhere just end quietly.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        try {
            throw EEngineError(message);
        } catch (...) {
            showStartupError(std::current_exception());
        }
    }
    std::_Exit(1);
}
} // namespace

void installQuietMessageHandler()
{
    qInstallMessageHandler(quietHandler);
}

void silenceStandardStreams()
{
#if !defined(Q_OS_WIN)
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
#endif
}
