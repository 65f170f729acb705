#include "webpage.h"

#include "app/errorboxes.h"
#include "chromium.h"
#include "desktopnotifications.h"
#include "filedialogs.h"
#include "leaverequest.h"
#include "network/certificaterequests.h"
#include "pagedialogs.h"
#include "permissions/capturerequests.h"
#include "permissions/enginepermissions.h"
#include "popupwindow.h"

#include <QAuthenticator>
#include <QWebEngineView>

TWebPage::TWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_dialogs(new PageDialogs(this)),
      m_leave(new LeaveRequest(this, m_dialogs)), m_certificates(new CertificateRequests(this)),
      m_captures(new CaptureRequests(this))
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
    // Camera, microphone, screen and clipboard as the profile's permissions
    // let them; notifications for the origin that settings.ini lets notify.
    answerPagePermissions(this, m_captures, [this](const QUrl &origin) {
        return DesktopNotifications::allows(this->profile(), origin);
    });
    // Nobody here can answer a login challenge: a null authenticator cancels it.
    // Left alone, the engine answers with empty credentials, again and again.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
}

TWebPage::~TWebPage()
{
    // Answered while the page can still pass the answer on.
    delete m_certificates;
    delete m_captures;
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

void TWebPage::setDialogsRefused(bool refused)
{
    m_dialogs->setRefused(refused);
    if (refused) {
        m_certificates->cancelAll();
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
