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
        m_reloading = false; // the reload went ahead unasked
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

PageDialogAnswer PageDialogs::show(PageDialogRequest::Kind kind, const QUrl &origin,
                                   const QString &message, const QString &defaultText)
{
    const PageDialogAnswer answer = runPageDialog(
        QWebEngineView::forPage(m_page), {kind, origin, message, defaultText, offerToStop()});
    closed(answer.stopDialogs);
    return answer;
}

void PageDialogs::alert(const QUrl &origin, const QString &message)
{
    if (!blocked())
        show(PageDialogRequest::Kind::Alert, origin, message);
}

bool PageDialogs::confirm(const QUrl &origin, const QString &message)
{
    if (isLeavePrompt(message)) {
        // Asked whether the page may be left: never stopped, and answered by
        // the user alone, since the work in the page is at stake. The engine
        // asks in the same words for a reload, which the page was told of.
        emit leavePromptShown();
        const auto kind =
            m_reloading ? PageDialogRequest::Kind::Reload : PageDialogRequest::Kind::Leave;
        m_reloading = false;
        PageDialogRequest request{kind, origin, message, {}, false};
        const bool leave = runPageDialog(QWebEngineView::forPage(m_page), request).accepted;
        emit leavePromptAnswered(leave);
        return leave;
    }
    return !blocked() && show(PageDialogRequest::Kind::Confirm, origin, message).accepted;
}

bool PageDialogs::prompt(const QUrl &origin, const QString &message, const QString &defaultText,
                         QString *result)
{
    if (blocked())
        return false;
    const PageDialogAnswer answer =
        show(PageDialogRequest::Kind::Prompt, origin, message, defaultText);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}
