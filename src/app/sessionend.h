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

    // Whether the main window lets the session end; false means it objects.
    static bool mayEnd();

signals:
    void ended();

private:
    void onCommitDataRequest(QSessionManager &manager);

    QSocketNotifier *m_notifier = nullptr;
};
