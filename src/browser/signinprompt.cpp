#include "signinprompt.h"

#include "network/signinbox.h"
#include "pagedialog.h"

#include <QAuthenticator>
#include <QHash>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{
// The user name last typed for each site or proxy and realm, for this run
// only: a wrong password asks again with the name kept.
QHash<QString, QString> &userNames()
{
    static QHash<QString, QString> names;
    return names;
}
} // namespace

void askSignIn(QWebEnginePage *page, const QList<QUrl> &pageUrls, const QUrl &url,
               QAuthenticator *authenticator, const QString &proxyHost, bool refused)
{
    const SignInRequest request{url, authenticator->realm(), proxyHost};
    QWidget *view = QWebEngineView::forPage(page);
    if (refused || (proxyHost.isEmpty() && !maySignIn(url, pageUrls)) || !view) {
        *authenticator = QAuthenticator();
        return;
    }
    const QString key = (proxyHost.isEmpty() ? originText(url) : proxyHost) + u'\n' + request.realm;
    QPointer<SignInBox> box = new SignInBox(view->window(), request, userNames().value(key));
    const bool accepted = runPageBox(view, box);
    if (accepted && box) {
        userNames().insert(key, box->userName());
        authenticator->setUser(box->userName());
        authenticator->setPassword(box->password());
    } else {
        *authenticator = QAuthenticator();
    }
    delete box;
}
