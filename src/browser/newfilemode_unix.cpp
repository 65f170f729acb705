#include "newfilemode.h"

#include <QFile>

std::optional<QFileDevice::Permissions> newFileMode()
{
    // Read from the kernel's status: umask() would set it while reading it,
    // for the engine's threads that create files at the same time too.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<unsigned> umask = umaskFromStatus(status.readAll());
    if (!umask)
        return std::nullopt;
    return newFilePermissions(*umask);
}
