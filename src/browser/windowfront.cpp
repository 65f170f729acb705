#include "windowfront.h"

#include <QWidget>

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void showInFront(QWidget *question)
{
    question->show();
    question->raise();
    question->activateWindow();
}
