#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class TWebPage;

// Asks each page in turn whether it may be left, each once: done runs when
// all have let go; stayed when the user keeps one, and the pages after it are
// not asked. Pages gone meanwhile are passed over.
void askPagesToLeave(QList<QPointer<TWebPage>> pages, std::function<void()> done,
                     std::function<void()> stayed);
