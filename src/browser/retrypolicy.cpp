#include "retrypolicy.h"

#include <algorithm>

bool isNetworkFailure(int errorCode)
{
    // Chromium's network error numbers (net_error_list.h).
    switch (errorCode) {
    case -7:   // TIMED_OUT
    case -15:  // SOCKET_NOT_CONNECTED
    case -21:  // NETWORK_CHANGED
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
    case -102: // CONNECTION_REFUSED
    case -103: // CONNECTION_ABORTED
    case -104: // CONNECTION_FAILED
    case -105: // NAME_NOT_RESOLVED
    case -106: // INTERNET_DISCONNECTED
    case -109: // ADDRESS_UNREACHABLE
    case -118: // CONNECTION_TIMED_OUT
    case -130: // PROXY_CONNECTION_FAILED
    case -137: // NAME_RESOLUTION_FAILED
    case -324: // EMPTY_RESPONSE: taken, closed before any answer
    case -802: // DNS_SERVER_FAILED
    case -803: // DNS_TIMED_OUT
        return true;
    default:
        return false;
    }
}

int retryPauseMs(int failures)
{
    int pause = FirstRetryPauseMs;
    for (int i = 1; i < failures && pause < LongestRetryPauseMs; ++i)
        pause *= 2;
    return std::min(pause, LongestRetryPauseMs);
}

void RetryPolicy::requestSent(const QUrl &url, const QByteArray &method)
{
    constexpr int Kept = 8;
    m_sent.append({url, method});
    if (m_sent.size() > Kept)
        m_sent.removeFirst();
}

void RetryPolicy::loadStarted(const QUrl &url)
{
    if (m_target.isEmpty())
        return;
    if (url == m_target)
        m_loading = true;
    else
        stop();
}

int RetryPolicy::loadFinished(const QUrl &url, int errorCode, qint64 nowMs)
{
    m_loading = false;
    // Only a page asked for with GET is asked for again; one whose request
    // was not seen counts as not.
    auto sent = std::find_if(m_sent.crbegin(), m_sent.crend(),
                             [&](const std::pair<QUrl, QByteArray> &r) { return r.first == url; });
    const bool get = sent != m_sent.crend() && sent->second == "GET";
    if (errorCode == 0 || !isNetworkFailure(errorCode) || !get || url.isEmpty()) {
        stop();
        return -1;
    }
    if (url != m_target) {
        m_target = url;
        m_failures = 0;
    }
    ++m_failures;
    m_lastFailureMs = nowMs;
    return retryPauseMs(m_failures);
}

int RetryPolicy::networkReachable(qint64 nowMs)
{
    if (!waiting())
        return -1;
    // A network that has just come back gets the short pauses again.
    m_failures = 0;
    return int(std::clamp<qint64>(m_lastFailureMs + LeastRetryGapMs - nowMs, 0, LeastRetryGapMs));
}

bool RetryPolicy::stillShowing(const QUrl &shownUrl)
{
    if (m_target.isEmpty())
        return false;
    if (shownUrl != m_target) {
        stop();
        return false;
    }
    return true;
}

void RetryPolicy::stop()
{
    m_target = QUrl();
    m_failures = 0;
    m_loading = false;
}
