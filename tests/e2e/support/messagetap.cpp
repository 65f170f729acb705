// Preloaded into the client by a test (LD_PRELOAD): every Qt message that
// reaches the client's own handler, which drops all but fatal ones, is also
// appended to the file named by KESTRUNE_MESSAGE_TAP, so that the test hears
// what Qt and the engine say. The client's handler still runs as before.
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
QtMessageHandler clientHandler = nullptr;
int tapFile = -1;

void tap(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const kinds[] = {"debug", "warning", "critical", "fatal", "info"};
    const QByteArray line = QByteArray(kinds[type <= QtInfoMsg ? type : 0]) + ": " +
                            message.toUtf8().replace('\n', ' ') + '\n';
    [[maybe_unused]] const ssize_t n = ::write(tapFile, line.constData(), size_t(line.size()));
    if (clientHandler)
        clientHandler(type, context, message);
}
} // namespace

QtMessageHandler qInstallMessageHandler(QtMessageHandler handler)
{
    using Install = QtMessageHandler (*)(QtMessageHandler);
    static const auto qtInstall = reinterpret_cast<Install>(::dlsym(
        RTLD_NEXT, "_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE"));
    if (tapFile < 0) {
        if (const char *path = std::getenv("KESTRUNE_MESSAGE_TAP"))
            tapFile = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        // The engine's own processes are not the client's.
        ::unsetenv("LD_PRELOAD");
    }
    if (!qtInstall)
        return nullptr;
    if (tapFile < 0 || !handler)
        return qtInstall(handler);
    const QtMessageHandler previous = clientHandler;
    clientHandler = handler;
    qtInstall(tap);
    return previous;
}
