#include "chromium.h"

#include "app/errorboxes.h"
#include "contextmenu.h"
#include "urlloader.h"
#include "webpage.h"

#include <QContextMenuEvent>
#include <QMenu>

TChromium::TChromium(QWebEngineProfile *profile, ContextMenuCommand onContextMenuCommand,
                     QWidget *parent)
    : QWebEngineView(parent), m_onContextMenuCommand(std::move(onContextMenuCommand))
{
    setPage(new TWebPage(profile, this));
}

void TChromium::Load(const QString &url)
{
    UrlLoader::of(page())->load(url);
}

void TChromium::contextMenuEvent(QContextMenuEvent *event)
{
    guarded([&] {
        QMenu *menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        proxyMenuActions(menu, [this](QAction *command) { runContextMenuCommand(command); });
        menu->popup(event->globalPos());
    });
}

void TChromium::runContextMenuCommand(QAction *command)
{
    guarded([&] {
        bool Result = false;
        if (m_onContextMenuCommand)
            m_onContextMenuCommand(this, command, Result);
        if (!Result)
            command->trigger();
    });
}
