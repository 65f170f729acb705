#include "sessionmanager.h"

#include <QSocketNotifier>

#include <X11/ICE/ICEutil.h>

#include <cstdlib>
#include <cstring>

// xtrans, inside libICE: keeps its listeners off TCP, so that nothing but a
// local socket is opened.
extern "C" int _IceTransNoListen(const char *protocol);

struct SessionManager::Client {
    SessionManager *manager = nullptr;
    IceConn ice = nullptr;
    SmsConn sms = nullptr;
    QSocketNotifier *notifier = nullptr;
    bool registered = false;
    bool closed = false; // it said goodbye
};

namespace
{
// Network ids of the local (Unix-domain) transports, the only ones listened on.
bool isLocal(const char *networkId)
{
    return networkId &&
           (std::strncmp(networkId, "local/", 6) == 0 || std::strncmp(networkId, "unix/", 5) == 0);
}

// A peer that claims another host is refused.
Bool localOnly(char *hostName)
{
    return isLocal(hostName);
}

// libICE's default ends the process on a broken connection.
void ignoreIoError(IceConn) {}

bool initialised = false;
} // namespace

SessionManager::SessionManager(QObject *parent) : QObject(parent) {}

SessionManager::~SessionManager()
{
    while (!m_clients.isEmpty())
        drop(m_clients.first()->ice);
    qDeleteAll(m_listenNotifiers);
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, m_listeners);
}

bool SessionManager::listen()
{
    char error[256] = {};
    IceSetIOErrorHandler(ignoreIoError);
    if (!initialised) {
        if (!SmsInitialize("kestrune-test", "1.0", newClient, this, localOnly, sizeof error,
                           error)) {
            m_error = QString::fromLocal8Bit(error);
            return false;
        }
        initialised = true;
    }
    _IceTransNoListen("tcp");
    if (!IceListenForConnections(&m_listenerCount, &m_listeners, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return false;
    }
    QStringList ids;
    for (int i = 0; i < m_listenerCount; ++i) {
        IceListenObj listener = m_listeners[i];
        char *id = IceGetListenConnectionString(listener);
        ids << QString::fromLocal8Bit(id);
        std::free(id);
        IceSetHostBasedAuthProc(listener, localOnly);
        auto *notifier = new QSocketNotifier(IceGetListenConnectionNumber(listener),
                                             QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, listener] { accept(listener); });
        m_listenNotifiers << notifier;
    }
    for (const QString &id : ids) {
        if (!isLocal(id.toLocal8Bit().constData())) {
            m_error = QStringLiteral("listening beyond the local socket: ") + id;
            return false;
        }
    }
    m_address = ids.join(QLatin1Char(','));
    return !ids.isEmpty();
}

void SessionManager::accept(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listener, &status);
    if (!ice)
        return;
    auto *client = new Client;
    client->manager = this;
    client->ice = ice;
    client->notifier = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read, this);
    connect(client->notifier, &QSocketNotifier::activated, this, [this, ice] { process(ice); });
    m_clients << client;
}

void SessionManager::process(IceConn ice)
{
    const bool broken = IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError ||
                        IceConnectionStatus(ice) == IceConnectRejected;
    Client *client = clientOf(ice);
    if (broken || (client && client->closed))
        drop(ice);
}

SessionManager::Client *SessionManager::clientOf(IceConn ice)
{
    for (Client *c : m_clients)
        if (c->ice == ice)
            return c;
    return nullptr;
}

void SessionManager::drop(IceConn ice)
{
    Client *client = clientOf(ice);
    if (!client)
        return;
    m_clients.removeOne(client);
    // Off before its socket closes; it may be the one that called here.
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    if (client->sms)
        SmsCleanUp(client->sms);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    delete client;
}

void SessionManager::saveYourself(int saveType, bool shutdown, int interactStyle, bool fast)
{
    for (Client *c : m_clients)
        if (c->registered)
            SmsSaveYourself(c->sms, saveType, shutdown, interactStyle, fast);
}

void SessionManager::shutdownCancelled()
{
    for (Client *c : m_clients)
        if (c->registered)
            SmsShutdownCancelled(c->sms);
}

void SessionManager::die()
{
    for (Client *c : m_clients)
        if (c->registered)
            SmsDie(c->sms);
}

Status SessionManager::newClient(SmsConn sms, SmPointer managerData, unsigned long *mask,
                                 SmsCallbacks *callbacks, char **)
{
    auto *manager = static_cast<SessionManager *>(managerData);
    Client *client = manager->clientOf(SmsGetIceConnection(sms));
    if (!client)
        return 0;
    client->sms = sms;
    std::memset(callbacks, 0, sizeof *callbacks);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;

    callbacks->register_client.manager_data = client;
    callbacks->register_client.callback = [](SmsConn sms, SmPointer data, char *previousId) {
        auto *c = static_cast<Client *>(data);
        std::free(previousId);
        char *id = SmsGenerateClientID(sms);
        const Status ok = id ? SmsRegisterClientReply(sms, id) : 0;
        std::free(id);
        c->registered = ok;
        c->manager->m_events << QStringLiteral("register");
        return ok;
    };
    callbacks->interact_request.manager_data = client;
    callbacks->interact_request.callback = [](SmsConn sms, SmPointer data, int dialogType) {
        static_cast<Client *>(data)->manager->m_events
            << (dialogType == SmDialogError ? QStringLiteral("interact-request errors")
                                            : QStringLiteral("interact-request normal"));
        SmsInteract(sms);
    };
    callbacks->interact_done.manager_data = client;
    callbacks->interact_done.callback = [](SmsConn, SmPointer data, Bool cancelShutdown) {
        static_cast<Client *>(data)->manager->m_events
            << (cancelShutdown ? QStringLiteral("interact-done cancel")
                               : QStringLiteral("interact-done continue"));
    };
    callbacks->save_yourself_request.manager_data = client;
    callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {
    };
    callbacks->save_yourself_phase2_request.manager_data = client;
    callbacks->save_yourself_phase2_request.callback = [](SmsConn sms, SmPointer) {
        SmsSaveYourselfPhase2(sms);
    };
    callbacks->save_yourself_done.manager_data = client;
    callbacks->save_yourself_done.callback = [](SmsConn, SmPointer data, Bool success) {
        static_cast<Client *>(data)->manager->m_events
            << (success ? QStringLiteral("save-done success")
                        : QStringLiteral("save-done failure"));
    };
    callbacks->close_connection.manager_data = client;
    callbacks->close_connection.callback = [](SmsConn, SmPointer data, int count, char **reasons) {
        SmFreeReasons(count, reasons);
        auto *c = static_cast<Client *>(data);
        c->manager->m_events << QStringLiteral("close");
        // Dropped once libSM is done with the message.
        c->registered = false;
        c->closed = true;
    };
    callbacks->set_properties.manager_data = client;
    callbacks->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp **properties) {
        for (int i = 0; i < count; ++i)
            SmFreeProperty(properties[i]);
        std::free(properties);
    };
    callbacks->delete_properties.manager_data = client;
    callbacks->delete_properties.callback = [](SmsConn, SmPointer, int count, char **names) {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    };
    callbacks->get_properties.manager_data = client;
    callbacks->get_properties.callback = [](SmsConn sms, SmPointer) {
        SmsReturnProperties(sms, 0, nullptr);
    };
    return 1;
}
