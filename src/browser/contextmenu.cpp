#include "contextmenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

void proxyMenuActions(QMenu *menu, const std::function<void(QAction *original)> &pick)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *original : actions) {
        if (original->isSeparator())
            continue;
        if (QMenu *sub = original->menu()) {
            proxyMenuActions(sub, pick);
            continue;
        }
        auto *proxy = new QAction(original->icon(), original->text(), menu);
        proxy->setEnabled(original->isEnabled());
        proxy->setCheckable(original->isCheckable());
        proxy->setChecked(original->isChecked());
        proxy->setShortcut(original->shortcut());
        proxy->setToolTip(original->toolTip());
        proxy->setFont(original->font());
        // The page's actions outlive the menu; a guard keeps a stray late pick harmless.
        QObject::connect(proxy, &QAction::triggered, menu,
                         [pick, target = QPointer<QAction>(original)] {
                             if (target)
                                 pick(target);
                         });
        menu->insertAction(original, proxy);
        menu->removeAction(original);
    }
}
