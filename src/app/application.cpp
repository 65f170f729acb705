#include "application.h"

#include "errorboxes.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace
{
QPointer<QWidget> mainForm;
bool terminated = false;
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Only the quit mark or the session's end stop the client, never the last
    // window closing.
    setQuitOnLastWindowClosed(false);

    QIcon icon;
    for (int size : {16, 32, 48, 72})
        icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showHandlerError(std::current_exception());
        return false;
    }
}

bool TApplication::event(QEvent *event)
{
    // The platform asks the application to quit when the session ends; the
    // client never asks it so itself. Tear down without the close query.
    if (event->type() == QEvent::Quit) {
        Terminate();
        return true;
    }
    return QApplication::event(event);
}

void TApplication::setMainForm(QWidget *form)
{
    mainForm = form;
}

void TApplication::Terminate()
{
    terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::Terminated()
{
    return terminated;
}

int TApplication::Run()
{
    if (terminated)
        return 0;
    return exec();
}

void TApplication::Minimize()
{
    if (mainForm)
        mainForm->showMinimized();
}
