#include "webpage.h"

#include "app/errorboxes.h"
#include "chromium.h"
#include "popupwindow.h"

#include <QAuthenticator>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

TWebPage::TWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Camera, microphone, location, notifications and the rest are refused at
    // once, so that the page hears the answer instead of waiting for ever.
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { guarded([&] { permission.deny(); }); });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                guarded([&] { setFeaturePermission(origin, feature, PermissionDeniedByUser); });
            });
#endif
    // Nobody here can answer a login challenge: a null authenticator cancels it.
    // Left alone, the engine answers with empty credentials, again and again.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
}

QWebEnginePage *TWebPage::createWindow(WebWindowType)
{
    QWebEnginePage *created = nullptr;
    guarded([&] {
        auto *opener = qobject_cast<TChromium *>(parent());
        auto *popup = new PopupWindow(
            profile(), opener ? opener->onContextMenuCommand() : TChromium::ContextMenuCommand(),
            opener ? opener->window() : nullptr);
        created = popup->view()->page();
    });
    return created;
}
