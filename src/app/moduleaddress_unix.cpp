// Where an address lies: its module and the offset in it, as the error box
// names them (errorboxes.h).
#include "errorboxes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

ModuleAddress moduleAddress(const void *address)
{
    ModuleAddress result;
    result.moduleName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!address)
        return result;
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fbase) {
        // The main program's entry may carry an empty name; keep the executable's.
        if (info.dli_fname && *info.dli_fname)
            result.moduleName = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        result.offset =
            reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
    }
    return result;
}
