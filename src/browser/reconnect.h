#pragma once

#include "retrypolicy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineView;

// Brings a view's page back by itself when it failed for want of a network:
// the failed page is loaded again, at once when Qt reports the network
// reachable again, otherwise after growing pauses, while the engine's error
// page stays in view. Anything else loaded in the view ends it.
class Reconnect : public QObject
{
    Q_OBJECT
public:
    explicit Reconnect(QWebEngineView *view);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void watchNetwork();
    void onNetworkReachable();
    void follow(int pauseMs);
    void retry();

    QWebEnginePage *m_page;
    RetryPolicy m_policy;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_watching = false;
};
