#pragma once

#include <functional>

class QAction;
class QMenu;

// Puts a look-alike proxy in place of every action of menu and its submenus.
// Picking a proxy calls pick with the original action, which the proxy never
// triggers itself.
void proxyMenuActions(QMenu *menu, const std::function<void(QAction *original)> &pick);
