#pragma once

#include "keycommands.h"

#include <QObject>
#include <QTimer>

class FindBar;
class PrintHandler;
class QLabel;
class QWidget;
class TChromium;

// The keys of a browser window that its page leaves unhandled (the engine
// hands those to the view's window; a key the page takes with
// preventDefault() never comes), and the mouse's back and forward buttons.
// Reload, back and forward are the view's context-menu commands and follow
// the same switch; zoom goes in Chromium's steps and is shown briefly; find
// opens the find bar; print asks as window.print() does.
class BrowserKeys : public QObject
{
    Q_OBJECT
public:
    BrowserKeys(TChromium *view, QWidget *window, PrintHandler *printer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(KeyCommand command);
    void zoomTo(qreal factor);

    TChromium *m_view;
    QWidget *m_window;
    PrintHandler *m_printer;
    FindBar *m_find;
    QLabel *m_zoomShown;
    QTimer m_zoomShownFor;
};
