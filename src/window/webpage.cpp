#include "webpage.h"

#include "app/errorboxes.h"
#include "chromium.h"
#include "popupwindow.h"

TWebPage::TWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

QWebEnginePage *TWebPage::createWindow(WebWindowType)
{
    QWebEnginePage *created = nullptr;
    guarded([&] {
        auto *opener = qobject_cast<TChromium *>(parent());
        auto *popup = new PopupWindow(profile(), opener ? opener->onContextMenuCommand()
                                                        : TChromium::ContextMenuCommand());
        created = popup->view()->page();
    });
    return created;
}
