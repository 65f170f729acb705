#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A loopback port free at the moment of asking, for a server the test starts.
quint16 freePort();
// Writes content to path, whole; false where it cannot.
bool writeFile(const QString &path, const QByteArray &content);

// Apache (apache2) on a free loopback port from a configuration of the
// test's own: /public/ open to all, /basic/ and /digest/ signed in to as
// User with Password (Basic, Digest), its 401 page at /denied.html. What it
// served is read from its access log, a line "USER STATUS PATH" each.
class Apache
{
public:
    static constexpr char User[] = "alice";
    static constexpr char Password[] = "s3cret-Word";

    Apache();
    ~Apache();
    bool isValid() const { return m_valid; }
    quint16 port() const { return m_port; }
    QByteArray url(const QByteArray &path) const;
    // Puts a file of html at path (below the document root).
    bool put(const QByteArray &path, const QByteArray &html);
    // Where the file at path lies on disk.
    QString file(const QByteArray &path) const;
    // Whether the log holds a line "user status path".
    bool served(const QByteArray &user, int status, const QByteArray &path) const;
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_valid = false;
};

// squid on a free loopback port, every request signed in to as Apache::User
// (Basic), host names resolved from a hosts file of its own in which
// ProxiedHost is 127.0.0.1. Its access log has a line "USER METHOD URL" each.
class Squid
{
public:
    static constexpr char ProxiedHost[] = "kestrune.test";

    Squid();
    ~Squid();
    bool isValid() const { return m_valid; }
    quint16 port() const { return m_port; }
    // Whether the log holds a request by user whose method and URL start so.
    bool served(const QByteArray &user, const QByteArray &method, const QByteArray &url) const;
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_valid = false;
};
