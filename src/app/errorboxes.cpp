#include "errorboxes.h"

#include "errortext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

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
