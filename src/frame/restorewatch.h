#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Keeps a window's minimized state true to the screen. On X11, Qt reads the
// window manager's iconic state only when it hears of a change; restored
// before it had read that change, the window shows again while Qt still calls
// it minimized, hears of nothing more, and the widget keeps the minimized
// state: its layout, and a minimize that does nothing. A window hidden by the
// window manager and shown again is not minimized any more, whatever Qt heard.
class RestoreWatch : public QObject
{
    Q_OBJECT
public:
    explicit RestoreWatch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shownAgain();

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_hiddenWhileMinimized = false;
};
