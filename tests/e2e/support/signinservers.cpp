/*
 * Runs a real Apache or squid for a test, each in a temporary folder that holds its configuration,
 * password file and logs. A constructor goes through its steps in order: choose a port, write the
 * files, make the passwords, start the server and wait until its port answers. The first step to
 * fail leaves isValid() false and skips those after it. served() reads the access log afresh from
 * disk at each call.
 */
#include "signinservers.h"

#include "clientrun.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace
{
bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// A program that is missing, crashes, exits with anything but 0 or runs past 10 s gives false. The
// exit status is checked first because an exit code means nothing after a crash.
bool tool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Servers started as root go on as an unprivileged user: their folder is
// open to it.
void openToServerUser(const QString &dir)
{
    // QTemporaryDir opens its folder to the owner alone, so the user the server switches to could
    // not enter it otherwise.
    if (::geteuid() == 0)
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
}

QByteArray readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool start(QProcess &process, const QString &program, const QStringList &arguments, quint16 port)
{
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // The wait ends when the port answers or the process is gone, so a rejected configuration need
    // not use up the 15 s; the last check tells the two apart.
    return process.waitForStarted() &&
           waitUntil([&] { return listening(port) || process.state() == QProcess::NotRunning; },
                     15000) &&
           process.state() == QProcess::Running;
}
} // namespace

Apache::Apache() : m_port(freePort())
{
    const QString dir = m_dir.path();
    openToServerUser(dir);
    const QByteArray d = dir.toUtf8();
    const QByteArray modules = "/usr/lib/apache2/modules/";
    QByteArray conf = "ServerRoot " + d + "\nListen 127.0.0.1:" + QByteArray::number(m_port) +
                      "\nServerName 127.0.0.1\nPidFile " + d + "/httpd.pid\nErrorLog " + d +
                      "/error.log\nLogFormat \"%u %>s %U\" plain\nCustomLog " + d +
                      "/access.log plain\nDocumentRoot " + d +
                      "/htdocs\n"
                      "DefaultRuntimeDir " +
                      d + "\nMutex file:" + d + " default\n";
    // A new directive in the configuration may need its module added here. "mime", for example,
    // gives LoadModule mime_module /usr/lib/apache2/modules/mod_mime.so.
    for (const char *module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user",
                               "auth_basic", "auth_digest", "dir", "mime"})
        conf +=
            "LoadModule " + QByteArray(module) + "_module " + modules + "mod_" + module + ".so\n";
    if (::geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    // The digest realm is part of the hash htdigest stores, so AuthName here and the realm passed
    // to htdigest below must stay the same text.
    conf += "TypesConfig /etc/mime.types\nDirectoryIndex index.html\n"
            "ErrorDocument 401 /denied.html\n"
            "<Location /basic/>\nAuthType Basic\nAuthName \"Kestrune test\"\nAuthUserFile " +
            d +
            "/htpasswd\nRequire valid-user\n</Location>\n"
            "<Location /digest/>\nAuthType Digest\nAuthName \"Kestrune digest\"\n"
            "AuthDigestDomain /digest/\nAuthUserFile " +
            d + "/htdigest\nRequire valid-user\n</Location>\n";
    // No file is made here for the images, yet asking for one leaves a log line such as "alice 404
    // /basic/shown.png".
    const QByteArray page = "<!doctype html><title>Page</title><body style='background:white'>";
    // The folders must be made before put(), which creates none.
    m_valid =
        m_port != 0 && writeFile(dir + QStringLiteral("/httpd.conf"), conf) &&
        QDir(dir).mkpath(QStringLiteral("htdocs/public")) &&
        QDir(dir).mkpath(QStringLiteral("htdocs/basic")) &&
        QDir(dir).mkpath(QStringLiteral("htdocs/digest")) &&
        put("/basic/index.html", page + "<img src=/basic/shown.png>") &&
        put("/digest/index.html", page + "<img src=/digest/shown.png>") &&
        put("/public/index.html", page + "<img src=/public/shown.png>") &&
        put("/denied.html", page + "Denied<img src=/public/denied.png>") &&
        tool(QStringLiteral("htpasswd"), {QStringLiteral("-bc"), dir + QStringLiteral("/htpasswd"),
                                          QLatin1String(User), QLatin1String(Password)});
    if (m_valid) {
        // htdigest asks for the password twice on its terminal: given on its input.
        QProcess digest;
        digest.start(QStringLiteral("htdigest"),
                     {QStringLiteral("-c"), dir + QStringLiteral("/htdigest"),
                      QStringLiteral("Kestrune digest"), QLatin1String(User)});
        digest.write(QByteArray(Password) + '\n' + Password + '\n');
        digest.closeWriteChannel();
        // -DFOREGROUND keeps Apache in the process started here; if it went to the background,
        // start() would see that process end and report failure.
        m_valid = digest.waitForFinished() && digest.exitCode() == 0 &&
                  start(m_process, QStringLiteral("apache2"),
                        {QStringLiteral("-f"), dir + QStringLiteral("/httpd.conf"),
                         QStringLiteral("-DFOREGROUND")},
                        m_port);
    }
}

Apache::~Apache()
{
    stopProcess(m_process);
}

QByteArray Apache::url(const QByteArray &path) const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
}

QString Apache::file(const QByteArray &path) const
{
    return m_dir.path() + QStringLiteral("/htdocs") + QString::fromUtf8(path);
}

bool Apache::put(const QByteArray &path, const QByteArray &html)
{
    return writeFile(file(path), html);
}

QByteArray Apache::log() const
{
    return readLog(m_dir.path() + QStringLiteral("/access.log"));
}

// Compares whole lines: served("alice", 200, "/basic/index.html") needs exactly "alice 200
// /basic/index.html". Apache writes "-" as the user of a request without sign-in.
bool Apache::served(const QByteArray &user, int status, const QByteArray &path) const
{
    const QByteArray line = user + ' ' + QByteArray::number(status) + ' ' + path;
    return log().split('\n').contains(line);
}

Squid::Squid() : m_port(freePort())
{
    const QString dir = m_dir.path();
    openToServerUser(dir);
    const QByteArray d = dir.toUtf8();
    // Squid takes the first http_access rule that matches, so the allow must stand before the
    // deny. With caching denied, requests go on to the web server, and a shutdown lifetime of 0
    // keeps open connections from delaying the stop.
    const QByteArray conf =
        "http_port 127.0.0.1:" + QByteArray::number(m_port) + "\npid_filename " + d +
        "/squid.pid\ncache_log " + d + "/cache.log\nlogformat plain %un %rm %ru\naccess_log " + d +
        "/access.log plain\ncache deny all\ncache_mem 4 MB\ncoredump_dir " + d +
        "\nnetdb_filename none\nshutdown_lifetime 0 seconds\nhosts_file " + d +
        "/hosts\nauth_param basic program /usr/lib/squid/basic_ncsa_auth " + d +
        "/passwd\nauth_param basic realm Kestrune proxy\nacl signedin proxy_auth REQUIRED\n"
        "http_access allow signedin\nhttp_access deny all\n";
    m_valid =
        m_port != 0 && writeFile(dir + QStringLiteral("/squid.conf"), conf) &&
        writeFile(dir + QStringLiteral("/hosts"), "127.0.0.1 " + QByteArray(ProxiedHost) + "\n") &&
        tool(QStringLiteral("htpasswd"),
             {QStringLiteral("-bc"), dir + QStringLiteral("/passwd"), QLatin1String(Apache::User),
              QLatin1String(Apache::Password)});
    // Squid started as root runs its password helper as an unprivileged user, who must be able to
    // read this file.
    if (m_valid)
        QFile::setPermissions(dir + QStringLiteral("/passwd"),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // -N keeps squid out of the background, so that m_process is the server itself and can be
    // stopped through it.
    m_valid = m_valid && start(m_process, QStringLiteral("squid"),
                               {QStringLiteral("-N"), QStringLiteral("-f"),
                                dir + QStringLiteral("/squid.conf")},
                               m_port);
}

Squid::~Squid()
{
    stopProcess(m_process);
}

QByteArray Squid::log() const
{
    return readLog(m_dir.path() + QStringLiteral("/access.log"));
}

bool Squid::served(const QByteArray &user, const QByteArray &method, const QByteArray &url) const
{
    for (const QByteArray &line : log().split('\n'))
        if (line.startsWith(user + ' ' + method + ' ' + url))
            return true;
    return false;
}

quint16 freePort()
{
    // listen() without a port lets the system choose one. The probe closes on return, which leaves
    // the port for the server to bind; a result of 0 makes both constructors fail.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
