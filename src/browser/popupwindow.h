#pragma once

#include "chromium.h"

#include <QPointer>
#include <QWidget>

// An ordinary window for a page that a script opened, under the same
// context-menu rule as its opener, placed where the page asks with its frame
// on the screen that holds its opener. The window manager may close it once
// the page lets go (its beforeunload handlers); so may its page. One whose
// only load became a download closes itself. It frees itself when closed.
class PopupWindow : public QWidget
{
    Q_OBJECT
public:
    PopupWindow(QWebEngineProfile *profile, TChromium::ContextMenuCommand onContextMenuCommand,
                TChromium *opener = nullptr);

    TChromium *view() const { return m_view; }
    // The view whose page opened this one, while it lasts.
    TChromium *opener() const { return m_opener; }
    // Whether a document of its own has loaded: one that has not is there
    // for a download alone, and closes itself once that is answered.
    bool hasShownDocument() const { return m_hadDocument; }
    // Closes the window without asking its page.
    void closeNow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestGeometry(const QRect &geometry);
    void place();
    QMargins windowFrame() const;

    TChromium *m_view;
    QPointer<TChromium> m_opener;
    bool m_shown = false;
    bool m_framed = false; // the window manager's frame is known
    bool m_requested = false;
    bool m_letGo = false;       // the page may be left: a close goes through
    bool m_hadDocument = false; // a document of its own has loaded
    QPoint m_framePos;
    QSize m_contentSize;
    QRect m_cascade; // the frame of a window that asks for no size, from its opener
};
