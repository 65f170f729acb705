#include "leavepages.h"

#include "webpage.h"

void askPagesToLeave(QList<QPointer<TWebPage>> pages, std::function<void()> done,
                     std::function<void()> stayed)
{
    while (!pages.isEmpty() && !pages.first())
        pages.removeFirst();
    if (pages.isEmpty()) {
        done();
        return;
    }
    TWebPage *page = pages.takeFirst();
    page->askToLeave([pages, done, stayed] { askPagesToLeave(pages, done, stayed); }, stayed);
}
