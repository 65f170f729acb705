#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// When a page that failed for want of a network is tried again by itself.

constexpr int FirstRetryPauseMs = 3000;
constexpr int LongestRetryPauseMs = 60 * 1000;
// The least time between two attempts, however often the network comes back.
constexpr int LeastRetryGapMs = 1000;

// Whether a failed top-level load is worth trying again unasked: no answer
// came because the service could not be reached (refused, reset, timed out,
// name unresolved, network down or changed). errorCode as the engine reports
// it: a negative network error, or a positive HTTP status, which is an answer
// and never counts.
bool isNetworkFailure(int errorCode);

// The pause after the failures-th failure in a row (1 for the first): 3 s,
// doubled for each further one, at most a minute.
int retryPauseMs(int failures);

// Follows one page's top-level loads and says when to try a failed one again.
// A page is tried again only when it was asked for with GET and failed for
// want of a network; it stops as soon as anything else is loaded, or when the
// page comes.
class RetryPolicy
{
public:
    // A top-level request for url went out with method. The engine may tell
    // it before or after the start of the load that it belongs to.
    void requestSent(const QUrl &url, const QByteArray &method);
    // The page began loading url.
    void loadStarted(const QUrl &url);
    // A top-level load of url ended: errorCode 0 when it succeeded. Gives the
    // pause before trying url again, or -1 when it is not tried again.
    int loadFinished(const QUrl &url, int errorCode, qint64 nowMs);
    // Qt reports the network reachable again. Gives the pause before trying
    // at once (only the least gap since the last attempt), or -1 when nothing
    // waits to be tried.
    int networkReachable(qint64 nowMs);
    // Whether the page shown is still the one that waits: anything else
    // shown ends the waiting.
    bool stillShowing(const QUrl &shownUrl);

    bool waiting() const { return !m_target.isEmpty() && !m_loading; }
    QUrl target() const { return m_target; }

private:
    void stop();

    QUrl m_target;      // the page that waits to be tried again
    int m_failures = 0; // in a row, for m_target
    qint64 m_lastFailureMs = 0;
    bool m_loading = false;                    // an attempt at m_target is on its way
    QList<std::pair<QUrl, QByteArray>> m_sent; // the latest requests, newest last
};
