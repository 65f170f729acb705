#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <X11/SM/SMlib.h>

class QSocketNotifier;

// A minimal X session manager (XSMP over ICE) for one test: it listens on a
// local socket only, registers every client that connects, grants every
// request to interact at once, and records what the clients tell it. The
// test decides when to ask for a save, to cancel a shut-down or to end.
class SessionManager : public QObject
{
    Q_OBJECT
public:
    explicit SessionManager(QObject *parent = nullptr);
    ~SessionManager() override;

    // Starts listening; false (with error() telling why) when that failed.
    bool listen();
    QString error() const { return m_error; }
    // The value of SESSION_MANAGER that leads a client here.
    QString address() const { return m_address; }

    // What the clients said, oldest first: "register", "interact-request
    // normal|errors", "interact-done cancel|continue", "save-done
    // success|failure", "close".
    const QStringList &events() const { return m_events; }
    int clientCount() const { return int(m_clients.size()); }

    // To every registered client.
    void saveYourself(int saveType, bool shutdown, int interactStyle, bool fast);
    void shutdownCancelled();
    void die();

private:
    struct Client;
    void accept(IceListenObj listener);
    void process(IceConn connection);
    void drop(IceConn connection);
    Client *clientOf(IceConn connection);

    static Status newClient(SmsConn smsConn, SmPointer managerData, unsigned long *mask,
                            SmsCallbacks *callbacks, char **failureReason);

    QString m_error;
    QString m_address;
    int m_listenerCount = 0;
    IceListenObj *m_listeners = nullptr;
    QList<QSocketNotifier *> m_listenNotifiers;
    QList<Client *> m_clients;
    QStringList m_events;
};
