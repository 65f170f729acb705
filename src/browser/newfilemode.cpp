#include "newfilemode.h"

#include <QFile>

#include <utility>

QFileDevice::Permissions newFilePermissions(unsigned umask)
{
    const unsigned mode = 0666U & ~umask;
    QFileDevice::Permissions permissions;
    const std::pair<unsigned, QFileDevice::Permission> bits[] = {
        {0400U, QFileDevice::ReadOwner}, {0200U, QFileDevice::WriteOwner},
        {0040U, QFileDevice::ReadGroup}, {0020U, QFileDevice::WriteGroup},
        {0004U, QFileDevice::ReadOther}, {0002U, QFileDevice::WriteOther}};
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    // Qt's user bits are the owner's for the process that owns the file.
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ReadUser;
    if (permissions & QFileDevice::WriteOwner)
        permissions |= QFileDevice::WriteUser;
    return permissions;
}

std::optional<unsigned> umaskFromStatus(const QByteArray &status)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const unsigned umask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok && umask <= 0777U)
            return umask;
        return std::nullopt;
    }
    return std::nullopt;
}

void giveNewFileMode(const QString &file)
{
    if (const std::optional<QFileDevice::Permissions> mode = newFileMode())
        QFile::setPermissions(file, *mode);
}
