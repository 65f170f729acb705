#include "loopbackserver.h"

#include <QSslServer>
#include <QTcpSocket>

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
}

LoopbackServer::LoopbackServer(const QSslConfiguration &tls, QObject *parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    auto *secure = static_cast<QSslServer *>(m_server);
    secure->setSslConfiguration(tls);
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(secure, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    // A connection is pending once its handshake is done.
    connect(secure, &QSslServer::pendingConnectionAvailable, this, &LoopbackServer::onConnection);
}

QByteArray LoopbackServer::url(const QByteArray &path) const
{
    const QByteArray scheme = qobject_cast<QSslServer *>(m_server) ? "https" : "http";
    return scheme + "://127.0.0.1:" + QByteArray::number(port()) + path;
}

int LoopbackServer::count(const QByteArray &path) const
{
    return int(requestsFor(path).size());
}

QList<SeenRequest> LoopbackServer::requestsFor(const QByteArray &path) const
{
    QList<SeenRequest> found;
    for (const SeenRequest &r : m_requests)
        if (r.path() == path)
            found << r;
    return found;
}

void LoopbackServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            for (;;) {
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                SeenRequest request;
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (int i = 1; i < lines.size(); ++i) {
                    const int colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                               lines[i].mid(colon + 1).trimmed());
                }
                const int length = request.headers.value("content-length").toInt();
                if (buffer->size() < end + 4 + length)
                    return;
                buffer->remove(0, end + 4 + length);
                m_requests << request;

                if (request.method == "CONNECT") {
                    socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                const auto route = m_routes.constFind(request.path());
                const Response response = route != m_routes.constEnd()
                                              ? *route
                                              : Response("not found", "text/plain", 404);
                QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
                                  (response.status == 200 ? " OK" : " Other") + "\r\n" +
                                  "Content-Type: " + response.contentType + "\r\n" +
                                  "Content-Length: " + QByteArray::number(response.body.size()) +
                                  "\r\nCache-Control: no-store\r\n";
                for (const QByteArray &h : response.extraHeaders)
                    head += h + "\r\n";
                socket->write(head + "\r\n" + response.body);
            }
        });
    }
}
