#pragma once

#include <QObject>

#include <functional>

class QSessionManager;
class QSocketNotifier;

// The end of the user's session. A confirmed end (SIGTERM or SIGHUP on Unix,
// the session manager's order to quit) emits ended(); the query whether the
// session may end is answered by the close query handed over.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // Holds back the end signals until a SessionEnd exists, so that one that
    // comes early in start-up is handled in order too. Call first in main().
    static void holdSignals();

    // Asked whether the session may end: the main window's close query,
    // which sets CanClose (true on entry) to false to object.
    using CloseQuery = std::function<void(bool &CanClose)>;
    void setCloseQuery(CloseQuery closeQuery);

    // Whether the session may end; false means it objects.
    bool mayEnd() const;

    // The teardown that main() runs after the loop, for a confirmed end that
    // cannot wait for the loop to end: Windows may end the process as soon as
    // its notice has been answered.
    void setTeardown(std::function<void()> teardown);
    void tearDown() const;

signals:
    void ended();

private:
    // The platform's own notice of a confirmed end (sessionend_unix.cpp,
    // sessionend_win.cpp).
    void listenForEnd();
    void stopListening();
    void onCommitDataRequest(QSessionManager &manager);

    QSocketNotifier *m_notifier = nullptr;
    CloseQuery m_closeQuery;
    std::function<void()> m_teardown;
};
