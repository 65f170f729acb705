#include "pagedialogs.h"

#include "dialogtext.h"
#include "pagedialog.h"

#include <QWebEnginePage>
#include <QWebEngineView>

PageDialogs::PageDialogs(QWebEnginePage *page) : QObject(page), m_page(page)
{
    // A new load may show its dialogs again.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_stopped = false;
        m_shownBefore = false;
    });
}

bool PageDialogs::offerToStop() const
{
    return offersToStopDialogs(m_shownBefore, m_lastClosed.isValid() ? m_lastClosed.elapsed() : -1);
}

void PageDialogs::closed(bool stopDialogs)
{
    m_shownBefore = true;
    m_lastClosed.start();
    if (stopDialogs)
        m_stopped = true;
}

void PageDialogs::alert(const QUrl &origin, const QString &message)
{
    if (blocked())
        return;
    PageDialogRequest request{PageDialogRequest::Kind::Alert, origin, message, {}, offerToStop()};
    closed(runPageDialog(QWebEngineView::forPage(m_page), request).stopDialogs);
}

bool PageDialogs::confirm(const QUrl &origin, const QString &message)
{
    if (isLeavePrompt(message)) {
        // Asked whether the page may be left: never stopped, and answered by
        // the user alone, since the work in the page is at stake.
        emit leavePromptShown();
        PageDialogRequest request{PageDialogRequest::Kind::Leave, origin, message, {}, false};
        const bool leave = runPageDialog(QWebEngineView::forPage(m_page), request).accepted;
        emit leavePromptAnswered(leave);
        return leave;
    }
    if (blocked())
        return false;
    PageDialogRequest request{PageDialogRequest::Kind::Confirm, origin, message, {}, offerToStop()};
    const PageDialogAnswer answer = runPageDialog(QWebEngineView::forPage(m_page), request);
    closed(answer.stopDialogs);
    return answer.accepted;
}

bool PageDialogs::prompt(const QUrl &origin, const QString &message, const QString &defaultText,
                         QString *result)
{
    if (blocked())
        return false;
    PageDialogRequest request{PageDialogRequest::Kind::Prompt, origin, message, defaultText,
                              offerToStop()};
    const PageDialogAnswer answer = runPageDialog(QWebEngineView::forPage(m_page), request);
    closed(answer.stopDialogs);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}
