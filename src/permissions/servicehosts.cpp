#include "servicehosts.h"

#include "core/hostpatterns.h"

#include <QUrl>
#include <QVariant>
#include <QWebEngineProfile>

namespace
{
constexpr char StartHostProperty[] = "kestruneServiceStartHost";
constexpr char PatternsProperty[] = "kestruneServiceHosts";

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
}
} // namespace

QString asciiHost(const QUrl &url)
{
    return url.host(QUrl::FullyEncoded).toLower();
}

ServiceHostSet ServiceHostSet::of(const QString &startUrl, const QString &patterns)
{
    ServiceHostSet hosts;
    hosts.startHost = asciiHost(QUrl(startUrl));
    if (isHostPatternList(patterns.toStdU16String()))
        hosts.patterns = patterns;
    return hosts;
}

bool ServiceHostSet::contains(const QUrl &url) const
{
    const QString host = asciiHost(url);
    if (host.isEmpty())
        return false;
    return host == startHost || hostMatchesPatternList(host.toStdU16String(), effectivePort(url),
                                                       patterns.toStdU16String());
}

void ServiceHostSet::attach(QWebEngineProfile *profile, const ServiceHostSet &hosts)
{
    profile->setProperty(StartHostProperty, hosts.startHost);
    profile->setProperty(PatternsProperty, hosts.patterns);
}

ServiceHostSet ServiceHostSet::attachedTo(const QWebEngineProfile *profile)
{
    ServiceHostSet hosts;
    if (profile) {
        hosts.startHost = profile->property(StartHostProperty).toString();
        hosts.patterns = profile->property(PatternsProperty).toString();
    }
    return hosts;
}
