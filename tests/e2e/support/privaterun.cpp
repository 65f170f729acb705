#include "privaterun.h"

bool PrivateRun::start(const QByteArray &path, const QByteArray &extraSettings)
{
    home.applyTo(client.environment());
    client.writeSettings("[Browser]\nDefaultURL=" + server.url(path) + "\n" + extraSettings);
    m_homeBefore = diskState(home.root());
    m_folderBefore = diskState(client.folder());
    return client.start() && client.waitForMainWindow() &&
           waitUntil([&] { return server.count("/presented") > 0; });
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

QList<qulonglong> PrivateRun::windows(const QString &titlePattern) const
{
    QList<qulonglong> mine;
    for (qulonglong w : findWindows(titlePattern))
        if (xdo({QStringLiteral("getwindowpid"), QString::number(w)}).toLongLong() == client.pid())
            mine << w;
    return mine;
}

qulonglong PrivateRun::waitForWindow(const QString &titlePattern) const
{
    QList<qulonglong> found;
    waitUntil([&] { return !(found = windows(titlePattern)).isEmpty(); });
    return found.value(0);
}

QStringList PrivateRun::written() const
{
    QStringList changes = diskChanges(m_homeBefore, diskState(home.root()));
    for (const QString &change : diskChanges(m_folderBefore, diskState(client.folder())))
        changes << QStringLiteral("client folder: ") + change;
    return changes;
}
