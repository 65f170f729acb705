#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <utility>

class QSslConfiguration;

// One HTTP request as the server saw it.
struct SeenRequest {
    QByteArray method;
    QByteArray target;                    // path and query, as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray path() const
    {
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
    QByteArray query() const
    {
        return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1);
    }
};

struct Response {
    explicit Response(QByteArray body = {}, QByteArray contentType = "text/html; charset=utf-8",
                      int status = 200)
        : body(std::move(body)), contentType(std::move(contentType)), status(status)
    {
    }
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> extraHeaders;
    int status;
};

// A small HTTP/1.1 server on 127.0.0.1 that records every request. Pages are
// registered by path; anything else gets 404. A CONNECT request (a browser
// talking to a proxy) is recorded and refused. Given TLS, it serves HTTPS.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackServer(QObject *parent = nullptr);
    explicit LoopbackServer(const QSslConfiguration &tls, QObject *parent = nullptr);

    quint16 port() const { return m_server->serverPort(); }
    QByteArray url(const QByteArray &path) const;

    void serve(const QByteArray &path, const Response &response)
    {
        m_routes.insert(path, response);
    }
    void serveHtml(const QByteArray &path, const QByteArray &html) { serve(path, Response{html}); }

    const QList<SeenRequest> &requests() const { return m_requests; }
    int count(const QByteArray &path) const;
    // The requests for path, oldest first.
    QList<SeenRequest> requestsFor(const QByteArray &path) const;
    void clear() { m_requests.clear(); }
    // TLS handshakes that clients began, whether or not they went on.
    int handshakes() const { return m_handshakes; }

private:
    void onConnection();

    QTcpServer *m_server;
    int m_handshakes = 0;
    QHash<QByteArray, Response> m_routes;
    QList<SeenRequest> m_requests;
};
