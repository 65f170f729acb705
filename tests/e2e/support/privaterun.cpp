#include "privaterun.h"

#include <QDir>
#include <QFile>

PrivateRun::PrivateRun()
{
    home.applyTo(client.environment());
}

PrivateRun::PrivateRun(const QSslConfiguration &tls) : server(tls)
{
    home.applyTo(client.environment());
}

bool PrivateRun::launch(const QByteArray &path, const QByteArray &extraSettings)
{
    return launchAt(server.url(path), extraSettings);
}

bool PrivateRun::launchAt(const QByteArray &url, const QByteArray &extraSettings)
{
    client.writeSettings("[Browser]\nDefaultURL=" + url + "\n" + extraSettings);
    m_homeBefore = diskState(home.root());
    m_folderBefore = diskState(client.folder());
    return client.start() && client.waitForMainWindow();
}

bool PrivateRun::start(const QByteArray &path, const QByteArray &extraSettings)
{
    return launch(path, extraSettings) && waitForPresented(client, server);
}

bool PrivateRun::clickUntil(const QPoint &screenPos, const QByteArray &path,
                            const QByteArray &query)
{
    const int before = heard(path, query);
    return waitUntil([&] {
        clickAt(screenPos);
        return waitUntil([&] { return heard(path, query) > before; }, 1000);
    });
}

int PrivateRun::heard(const QByteArray &path, const QByteArray &query) const
{
    int n = 0;
    for (const SeenRequest &r : server.requestsFor(path))
        n += query.isNull() || r.query() == query;
    return n;
}

QStringList PrivateRun::written() const
{
    QStringList changes = diskChanges(m_homeBefore, diskState(home.root()));
    for (const QString &change : diskChanges(m_folderBefore, diskState(client.folder())))
        changes << QStringLiteral("client folder: ") + change;
    return changes;
}

QString PrivateRun::recordDesktopOpeners()
{
    const QString bin = home.root() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString opened = home.root() + QStringLiteral("/opened");
    for (const char *opener : {"xdg-open", "gio", "kde-open", "gnome-open", "exo-open"}) {
        QFile script(bin + u'/' + QLatin1String(opener));
        if (!script.open(QIODevice::WriteOnly))
            return QString();
        script.write("#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment &env = client.environment();
    env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
    // Qt asks these before the desktop's opener.
    env.remove(QStringLiteral("BROWSER"));
    env.remove(QStringLiteral("DEFAULT_BROWSER"));
    return opened;
}
