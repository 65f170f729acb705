#include "errorboxes.h"

#include "errortext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#if defined(Q_OS_WIN)
#include "win/moduleaddress.h"
#else
#include <dlfcn.h>
#endif

namespace
{
ErrorBoxPresenter &presenter()
{
    static ErrorBoxPresenter p;
    return p;
}

void present(const QString &caption, const QString &text)
{
    if (presenter()) {
        presenter()(caption, text);
        return;
    }
    QMessageBox::critical(nullptr, caption, text);
}
} // namespace

void setErrorBoxPresenter(ErrorBoxPresenter p)
{
    presenter() = std::move(p);
}

void showHandlerError(std::exception_ptr error)
{
    const ErrorDescription d = describeError(error);
    if (d.silent)
        return;
    // The application's title is the executable's base name.
    present(QCoreApplication::applicationName(), errorBoxText(d.message));
}

void showStartupError(std::exception_ptr error)
{
    const ErrorDescription d = describeError(error);
    const ModuleAddress where = moduleAddress(d.address);
    present(QStringLiteral("Application Error"),
            applicationErrorText(d.className, where.moduleName, where.offset, d.message));
}

ModuleAddress moduleAddress(const void *address)
{
    ModuleAddress result;
    result.moduleName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!address)
        return result;
#if defined(Q_OS_WIN)
    const win::ModuleOffset where = win::moduleOffset(address);
    if (!where.fileName.empty())
        result.moduleName = QString::fromStdWString(where.fileName);
    if (where.found)
        result.offset = static_cast<quintptr>(where.offset);
#else
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fbase) {
        // The main program's entry may carry an empty name; keep the executable's.
        if (info.dli_fname && *info.dli_fname)
            result.moduleName = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        result.offset =
            reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
    }
#endif
    return result;
}
