#pragma once

#include "pagedialog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

class QWebEnginePage;

// One page's alert, confirm and prompt boxes, and its leave or reload prompt. From the
// second box that comes soon after the previous one on, the box offers to stop
// the page's dialogs for the rest of its load; stopped, or refused for the
// moment, they return at once as if cancelled.
class PageDialogs : public QObject
{
    Q_OBJECT
public:
    explicit PageDialogs(QWebEnginePage *page);

    void alert(const QUrl &origin, const QString &message);
    bool confirm(const QUrl &origin, const QString &message);
    bool prompt(const QUrl &origin, const QString &message, const QString &defaultText,
                QString *result);

    // While refused, the page's boxes are not shown: the page is being left.
    void setRefused(bool refused) { m_refused = refused; }
    // A reload of the page was asked for: its leave prompt, should one come
    // before the reload starts, asks whether to reload. Anything else that
    // leaves the page asks to leave.
    void setReloading(bool reloading) { m_reloading = reloading; }

signals:
    // The page's leave prompt was shown, and answered: leave or stay.
    void leavePromptShown();
    void leavePromptAnswered(bool leave);

private:
    bool blocked() const { return m_refused || m_stopped; }
    bool offerToStop() const;
    void closed(bool stopDialogs);
    // Shows an alert, confirm or prompt box and notes its close.
    PageDialogAnswer show(PageDialogRequest::Kind kind, const QUrl &origin, const QString &message,
                          const QString &defaultText = {});

    QWebEnginePage *m_page;
    bool m_refused = false;
    bool m_stopped = false;
    bool m_shownBefore = false;
    bool m_reloading = false;
    QElapsedTimer m_lastClosed;
};
