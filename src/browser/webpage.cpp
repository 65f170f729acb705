#include "webpage.h"

#include "app/application.h"
#include "app/errorboxes.h"
#include "chromium.h"
#include "desktopnotifications.h"
#include "filedialogs.h"
#include "leaverequest.h"
#include "network/certificaterequests.h"
#include "pagedialogs.h"
#include "popupwindow.h"
#include "signinprompt.h"

#include <QAuthenticator>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <QWebEngineView>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

TWebPage::TWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_dialogs(new PageDialogs(this)),
      m_leave(new LeaveRequest(this, m_dialogs)), m_certificates(new CertificateRequests(this))
{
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
    // Camera, microphone, location and the rest are refused at once, so that
    // the page hears the answer instead of waiting for ever; notifications too,
    // but for the origin that settings.ini lets notify.
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this,
            [this](QWebEnginePermission permission) {
                guarded([&] {
                    if (permission.permissionType() ==
                            QWebEnginePermission::PermissionType::Notifications &&
                        DesktopNotifications::allows(this->profile(), permission.origin()))
                        permission.grant();
                    else
                        permission.deny();
                });
            });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                guarded([&] {
                    const bool granted = feature == Notifications &&
                                         DesktopNotifications::allows(this->profile(), origin);
                    setFeaturePermission(origin, feature,
                                         granted ? PermissionGrantedByUser
                                                 : PermissionDeniedByUser);
                });
            });
#endif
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
}

bool TWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The page's next address may ask for a password before it is shown.
    if (isMainFrame)
        m_navigating = url;
    return true;
}

TWebPage::~TWebPage()
{
    // Answered while the page can still pass the answer on.
    delete m_certificates;
}

QWebEnginePage *TWebPage::createWindow(WebWindowType)
{
    QWebEnginePage *created = nullptr;
    guarded([&] {
        auto *opener = qobject_cast<TChromium *>(parent());
        auto *popup = new PopupWindow(
            profile(), opener ? opener->onContextMenuCommand() : TChromium::ContextMenuCommand(),
            opener);
        created = popup->view()->page();
    });
    return created;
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
    if (refused)
        m_certificates->cancelAll();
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
