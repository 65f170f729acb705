#include "leaverequest.h"

#include "pagedialogs.h"

#include <QCoreApplication>
#include <QWebEnginePage>

LeaveRequest::LeaveRequest(QWebEnginePage *page, PageDialogs *dialogs)
    : QObject(page), m_page(page), m_dialogs(dialogs)
{
    m_noAnswer.setSingleShot(true);
    m_noAnswer.setInterval(NoAnswerMs);
    connect(&m_noAnswer, &QTimer::timeout, this, [this] { finish(true); });
    // The user's time at the prompt is not the page's.
    connect(dialogs, &PageDialogs::leavePromptShown, this, [this] {
        if (asking())
            m_noAnswer.stop();
    });
    connect(dialogs, &PageDialogs::leavePromptAnswered, this, [this](bool leave) {
        if (!asking())
            return;
        if (leave)
            m_noAnswer.start(); // the engine tells it a moment later
        else
            finish(false);
    });
}

LeaveRequest::~LeaveRequest()
{
    // Queued: whoever asked goes on from the event loop, not from inside the
    // page's teardown; at the end of the run nothing is waiting any more.
    if (m_letGo)
        QTimer::singleShot(0, qApp, std::move(m_letGo));
}

void LeaveRequest::ask(std::function<void()> letGo, std::function<void()> stayed)
{
    if (asking()) {
        // Already asked: both hear the one answer.
        m_letGo = [first = std::move(m_letGo), letGo = std::move(letGo)] {
            first();
            letGo();
        };
        m_stayed = [first = std::move(m_stayed), stayed = std::move(stayed)] {
            if (first)
                first();
            if (stayed)
                stayed();
        };
        return;
    }
    m_letGo = std::move(letGo);
    m_stayed = std::move(stayed);
    // The page's own dialogs would only hold the answer up; its prompt asks
    // to leave, whatever was asked of the page before.
    m_dialogs->setRefused(true);
    m_dialogs->setReloading(false);
    m_noAnswer.start();
    m_page->triggerAction(QWebEnginePage::RequestClose);
}

bool LeaveRequest::closeRequested()
{
    if (!asking())
        return false;
    finish(true);
    return true;
}

void LeaveRequest::finish(bool leave)
{
    m_noAnswer.stop();
    // A page let go keeps its dialogs refused: it is on its way out.
    if (!leave)
        m_dialogs->setRefused(false);
    const std::function<void()> done = leave ? std::move(m_letGo) : std::move(m_stayed);
    m_letGo = nullptr;
    m_stayed = nullptr;
    if (done)
        done();
}
