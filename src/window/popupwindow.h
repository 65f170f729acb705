#pragma once

#include "chromium.h"

#include <QWidget>

// An ordinary window for a page that a script opened, under the same
// context-menu rule as its opener. The window manager may close it; so may
// its page. It frees itself when closed.
class PopupWindow : public QWidget
{
    Q_OBJECT
public:
    PopupWindow(QWebEngineProfile *profile, TChromium::ContextMenuCommand onContextMenuCommand);

    TChromium *view() const { return m_view; }

private:
    TChromium *m_view;
};
