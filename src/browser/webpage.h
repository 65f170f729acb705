#pragma once

#include <QWebEnginePage>

#include <functional>

class CaptureRequests;
class CertificateRequests;
class LeaveRequest;
class PageDialogs;
class QWebEngineNewWindowRequest;
class SchemeRequests;
class UserClicks;

// The page of every browser view: opens the windows that scripts ask for as
// pop-up windows, shows its dialogs without holding the window, asks its
// beforeunload handlers before it is left, and keeps its console to itself.
// Where a link or a window goes, in the client, to the desktop or nowhere,
// permissions/linkroute.h decides.
class TWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    TWebPage(QWebEngineProfile *profile, QObject *parent);
    // A request for a client certificate still open ends without one, one
    // to capture is refused.
    ~TWebPage() override;

    // Asks whether the page may be left; letGo runs once it lets go, stayed
    // when the user keeps it (LeaveRequest).
    void askToLeave(std::function<void()> letGo, std::function<void()> stayed = {});
    // While refused, the page's dialogs and sign-in boxes return at once as
    // if cancelled; an open request for a client certificate ends without
    // one, one to capture is refused.
    void setDialogsRefused(bool refused);

    // A reload, from a key, the context menu or the client, asks as a reload
    // where the page holds unsaved work.
    void triggerAction(WebAction action, bool checked = false) override;

signals:
    // The page's own script closes its window (window.close()).
    void closeWanted();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }

private:
    // Carries out where a link goes; true where it goes on here.
    bool route(const QUrl &url, NavigationType type, bool isMainFrame, bool userClick);
    void openWindow(QWebEngineNewWindowRequest &request);
    // While the page is being left or the run has ended, a login challenge
    // is answered Cancel at once.
    bool signInRefused() const;

    PageDialogs *m_dialogs;
    LeaveRequest *m_leave;
    CertificateRequests *m_certificates;
    SchemeRequests *m_schemes;
    CaptureRequests *m_captures;
    UserClicks *m_clicks;
    QUrl m_navigating; // the main frame's latest navigation
    bool m_dialogsRefused = false;
};
