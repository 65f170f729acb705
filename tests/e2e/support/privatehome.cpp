#include "privatehome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace
{
const char *const Variables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR",
                                 "TMPDIR"};
} // namespace

PrivateHome::PrivateHome()
{
    for (const char *variable : Variables) {
        QDir().mkpath(folder(variable));
        QFile::setPermissions(folder(variable),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Bound and never listened on, the socket stays and refuses.
    const QByteArray path = QFile::encodeName(busSocket());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && size_t(path.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    if (fd >= 0)
        ::close(fd);
}

QString PrivateHome::busSocket() const
{
    return folder("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
}

QString PrivateHome::folder(const char *variable) const
{
    return m_root.filePath(QString::fromLatin1(variable));
}

void PrivateHome::applyTo(QProcessEnvironment &environment) const
{
    for (const char *variable : Variables)
        environment.insert(QString::fromLatin1(variable), folder(variable));
}

QMap<QString, QByteArray> diskState(const QString &root)
{
    QMap<QString, QByteArray> state;
    auto note = [&](const QFileInfo &info) {
        const QByteArray modified =
            QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + "ms";
        QByteArray entry;
        if (info.isDir() && !info.isSymLink()) {
            entry = "folder";
        } else if (!info.isFile()) {
            entry = "special file, modified " + modified; // sockets and pipes are not read
        } else {
            QFile file(info.filePath());
            const QByteArray digest =
                file.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
                    : QByteArray("unreadable");
            entry = QByteArray::number(info.size()) + " bytes, modified " + modified + ", " +
                    digest.left(16);
        }
        state.insert(QDir(root).relativeFilePath(info.filePath()), entry);
    };
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        note(it.fileInfo());
    }
    return state;
}

QStringList diskChanges(const QMap<QString, QByteArray> &before,
                        const QMap<QString, QByteArray> &after)
{
    QStringList changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changes << QStringLiteral("+ %1 (%2)").arg(it.key(), QString::fromLatin1(it.value()));
        else if (before.value(it.key()) != it.value())
            changes << QStringLiteral("~ %1 (%2)").arg(it.key(), QString::fromLatin1(it.value()));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes << QStringLiteral("- %1").arg(it.key());
    return changes;
}
