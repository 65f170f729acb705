#include "webpage.h"

#include "app/application.h"
#include "app/caretrest.h"
#include "app/errorboxes.h"
#include "chromium.h"
#include "desktopnotifications.h"
#include "filedialogs.h"
#include "leaverequest.h"
#include "network/certificaterequests.h"
#include "network/securitykeys.h"
#include "pagedialogs.h"
#include "permissions/capturerequests.h"
#include "permissions/enginepermissions.h"
#include "permissions/linkroute.h"
#include "permissions/schemerequests.h"
#include "popupwindow.h"
#include "signinprompt.h"
#include "urltext.h"
#include "userclicks.h"

#include <QAuthenticator>
#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

TWebPage::TWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_dialogs(new PageDialogs(this)),
      m_leave(new LeaveRequest(this, m_dialogs)), m_certificates(new CertificateRequests(this)),
      m_schemes(new SchemeRequests(this)), m_captures(new CaptureRequests(this)), m_clicks(nullptr)
{
    if (auto *view = qobject_cast<QWidget *>(parent))
        m_clicks = new UserClicks(view);
    // Every window a page opens comes here with its URL and whether the user
    // asked for it: createWindow() makes none.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                guarded([&] {
                    if (route(request.requestedUrl(), NavigationTypeLinkClicked, true,
                              request.isUserInitiated()))
                        openWindow(request);
                });
            });
    // A handler kept for a scheme would outlive the run, which keeps nothing.
    // The page's console hears of it from a world of the client's own, which
    // the page's scripts do not reach.
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest request) {
                guarded([&] {
                    request.reject();
                    runJavaScript(QStringLiteral("console.warn(%1)")
                                      .arg(javaScriptString(
                                          QStringLiteral("Kestrune keeps no handler for %1: links.")
                                              .arg(request.scheme()))),
                                  QWebEngineScript::ApplicationWorld);
                });
            });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [this](QWebEngineClientCertificateSelection selection) {
                guarded([&] { m_certificates->ask(selection); });
            });
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        guarded([&] {
            if (!m_leave->closeRequested())
                emit closeWanted();
        });
    });
    // Camera, microphone, screen and clipboard as the profile's permissions
    // let them; notifications for the origin that settings.ini lets notify.
    answerPagePermissions(this, m_captures, [this](const QUrl &origin) {
        return DesktopNotifications::allows(this->profile(), origin);
    });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                guarded([&] {
                    askSignIn(this, {this->url(), requestedUrl(), m_navigating}, url, authenticator,
                              {}, signInRefused());
                });
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
                guarded(
                    [&] { askSignIn(this, {}, url, authenticator, proxyHost, signInRefused()); });
            });
    attachSecurityKeys(this);
}

TWebPage::~TWebPage()
{
    // Answered while the page can still pass the answer on.
    delete m_certificates;
    delete m_captures;
}

bool TWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    bool accepted = false;
    guarded([&] { accepted = route(url, type, isMainFrame, m_clicks && m_clicks->recent()); });
    // The page's next address may ask for a password before it is shown.
    if (accepted && isMainFrame)
        m_navigating = url;
    return accepted;
}

bool TWebPage::route(const QUrl &url, NavigationType type, bool isMainFrame, bool userClick)
{
    // The engine would hand a link of another scheme to the desktop itself
    // once this accepts it: it never does, so that only the client starts
    // another program.
    switch (linkRoute(url, type, isMainFrame, userClick, ServiceHostSet::attachedTo(profile()))) {
    case LinkRoute::Stay:
        return true;
    case LinkRoute::Desktop:
        QDesktopServices::openUrl(url);
        return false;
    case LinkRoute::Ask:
        m_schemes->ask(url);
        return false;
    case LinkRoute::Refuse:
        return false;
    }
    return false;
}

QWebEnginePage *TWebPage::createWindow(WebWindowType)
{
    // Made by openWindow() once the window's URL is known.
    return nullptr;
}

void TWebPage::openWindow(QWebEngineNewWindowRequest &request)
{
    // A page made at rest would keep a steady caret for good.
    CaretRest::wakeForNewPage();
    auto *opener = qobject_cast<TChromium *>(parent());
    auto *popup = new PopupWindow(
        profile(), opener ? opener->onContextMenuCommand() : TChromium::ContextMenuCommand(),
        opener);
    request.openIn(popup->view()->page());
}

void TWebPage::askToLeave(std::function<void()> letGo, std::function<void()> stayed)
{
    m_leave->ask(std::move(letGo), std::move(stayed));
}

bool TWebPage::signInRefused() const
{
    return m_dialogsRefused || TApplication::Terminated();
}

void TWebPage::setDialogsRefused(bool refused)
{
    m_dialogsRefused = refused;
    m_dialogs->setRefused(refused);
    if (refused) {
        m_certificates->cancelAll();
        m_schemes->cancel();
        m_captures->cancelAll();
    }
}

void TWebPage::triggerAction(WebAction action, bool checked)
{
    if (action == Reload || action == ReloadAndBypassCache)
        m_dialogs->setReloading(true);
    QWebEnginePage::triggerAction(action, checked);
}

void TWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    guarded([&] { m_dialogs->alert(securityOrigin, msg); });
}

bool TWebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    bool accepted = false;
    guarded([&] { accepted = m_dialogs->confirm(securityOrigin, msg); });
    return accepted;
}

bool TWebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                const QString &defaultValue, QString *result)
{
    bool accepted = false;
    guarded([&] { accepted = m_dialogs->prompt(securityOrigin, msg, defaultValue, result); });
    return accepted;
}

QStringList TWebPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                  const QStringList &acceptedMimeTypes)
{
    QStringList chosen;
    guarded([&] {
        chosen =
            chooseUploadFiles(QWebEngineView::forPage(this), mode, oldFiles, acceptedMimeTypes);
    });
    return chosen;
}
