#pragma once

#include <QObject>

class QSessionManager;
class QSocketNotifier;

// The end of the user's session. A confirmed end (SIGTERM or SIGHUP on Unix,
// the session manager's order to quit) emits ended(); the query whether the
// session may end is answered by the main window's close query.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // Holds back the end signals until a SessionEnd exists, so that one that
    // comes early in start-up is handled in order too. Call first in main().
    static void holdSignals();

    // Whether the main window lets the session end; false means it objects.
    static bool mayEnd();

signals:
    void ended();

private:
    void onCommitDataRequest(QSessionManager &manager);

    QSocketNotifier *m_notifier = nullptr;
};
