#include "viewinput.h"

#include <QChildEvent>
#include <QWidget>

namespace
{
void watch(QObject *child, QObject *filter)
{
    if (child->isWidgetType())
        child->installEventFilter(filter);
}
} // namespace

void watchViewInput(QWidget *view, QObject *filter)
{
    view->installEventFilter(filter);
    for (QObject *child : view->children())
        watch(child, filter);
}

void followViewInput(QWidget *view, QObject *filter, QObject *watched, QEvent *event)
{
    if (watched == view && event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent *>(event)->child(), filter);
}
