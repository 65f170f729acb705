#include "directoryrefusal.h"

#include <QFile>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
// Neither is ever destroyed: the engine's threads may still make directories
// while the process exits.
std::mutex &refusedLock()
{
    static auto *lock = new std::mutex;
    return *lock;
}

std::vector<std::string> &refused()
{
    static auto *list = new std::vector<std::string>;
    return *list;
}

bool isRefused(const char *path)
{
    const std::lock_guard<std::mutex> hold(refusedLock());
    for (const std::string &dir : refused())
        if (samePath(path, dir.c_str()))
            return true;
    return false;
}
} // namespace

void refuseToCreate(const QStringList &directories)
{
    const std::lock_guard<std::mutex> hold(refusedLock());
    for (const QString &dir : directories)
        refused().push_back(QFile::encodeName(dir).toStdString());
}

// Takes the C library's place for the whole process: the dynamic linker finds
// the executable's definition first, for the engine's libraries too. Others go
// on to the next definition (the C library's, or a preloaded wrapper's).
extern "C" int mkdir(const char *path, mode_t mode) noexcept
{
    if (isRefused(path)) {
        errno = EACCES;
        return -1;
    }
    using Mkdir = int (*)(const char *, mode_t);
    static const auto next = reinterpret_cast<Mkdir>(dlsym(RTLD_NEXT, "mkdir"));
    return next ? next(path, mode) : mkdirat(AT_FDCWD, path, mode);
}
