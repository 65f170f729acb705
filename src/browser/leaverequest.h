#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class PageDialogs;
class QWebEnginePage;

// Asks a page whether it may be left, as a browser does before it closes a
// tab: the page's beforeunload handlers run, and the engine shows the leave
// prompt where a handler asks and the user has interacted with the page.
class LeaveRequest : public QObject
{
    Q_OBJECT
public:
    // How long a page may keep the answer outside its leave prompt: a page
    // that is busy, hung or opening dialog after dialog is let go after this.
    static constexpr int NoAnswerMs = 2000;

    LeaveRequest(QWebEnginePage *page, PageDialogs *dialogs);
    // A page that goes while it is asked has let go.
    ~LeaveRequest() override;

    // Asks the page; letGo runs once it lets go, stayed when the user keeps
    // it. Asked again while the question is open, the page is not asked
    // twice: its one answer goes to both.
    void ask(std::function<void()> letGo, std::function<void()> stayed = {});
    bool asking() const { return bool(m_letGo); }

    // The page's windowCloseRequested: true when it answers the question.
    bool closeRequested();

private:
    void finish(bool leave);

    QWebEnginePage *m_page;
    PageDialogs *m_dialogs;
    QTimer m_noAnswer;
    std::function<void()> m_letGo, m_stayed;
};
