#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class TChromium;

// What to do when a page's render process has died: load the page again, or,
// after too many deaths in a short time, stop and show the built-in page.
enum class CrashAnswer { Reload, ShowStoppedPage };

// deaths: the times of the earlier deaths, kept no longer than the window;
// it gains now.
CrashAnswer answerToCrash(QList<qint64> &deaths, qint64 nowMs);

constexpr int CrashesBeforeStopping = 3;
constexpr qint64 CrashWindowMs = 60 * 1000;

// The built-in page that says the page stopped working, with a button that
// loads retryUrl again.
QString stoppedPageHtml(const QString &retryUrl);

// Keeps a view's page alive: when its render process dies, the page is loaded
// again (the current URL, else fallbackUrl()), unless it keeps dying.
class CrashRecovery : public QObject
{
    Q_OBJECT
public:
    CrashRecovery(TChromium *view, std::function<QString()> fallbackUrl);

private:
    void onRenderProcessTerminated(int status);

    TChromium *m_view;
    std::function<QString()> m_fallbackUrl;
    QList<qint64> m_deaths;
    QString m_lastUrl;
};
