// Where an address lies: its module and the offset in it, as the error box
// names them (errorboxes.h).
#include "errorboxes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "win/moduleaddress.h"

ModuleAddress moduleAddress(const void *address)
{
    ModuleAddress result;
    result.moduleName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!address)
        return result;
    const win::ModuleOffset where = win::moduleOffset(address);
    if (!where.fileName.empty())
        result.moduleName = QString::fromStdWString(where.fileName);
    if (where.found)
        result.offset = static_cast<quintptr>(where.offset);
    return result;
}
