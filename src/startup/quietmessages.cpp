#include "quietmessages.h"

#include "app/errorboxes.h"
#include "app/errors.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <exception>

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
