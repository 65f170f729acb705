#include "displayplatform.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
int standardError = -1; // as the process was started with
} // namespace

QString defaultPlatform(const QProcessEnvironment &env)
{
#if defined(Q_OS_DARWIN)
    Q_UNUSED(env);
    return QStringLiteral("cocoa");
#else
    // Qt prefers the session's own window system.
    if (env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland"))
        return QStringLiteral("wayland");
    return QStringLiteral("xcb");
#endif
}

void keepStandardError()
{
    // Kept from the engine's processes, which must not inherit it.
    standardError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
}

void writeStandardError(const QByteArray &line)
{
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n =
            ::write(standardError, line.constData() + done, size_t(line.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void releaseStandardError()
{
    if (standardError >= 0)
        ::close(standardError);
    standardError = -1;
}
