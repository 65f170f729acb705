#include "accessibilitybus.h"

#include "clientrun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace
{
const QString BusName = QStringLiteral("org.a11y.Bus");
const QString BusPath = QStringLiteral("/org/a11y/bus");

// A session bus as a desktop's (every peer may own, call and hear anything),
// of the test's alone.
QByteArray sessionConfig(const QString &socket)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path=" +
           socket.toUtf8() +
           "</listen><policy context=\"default\"><allow send_destination=\"*\" "
           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
           "</busconfig>\n";
}

// Ends a process that is not our child: the launcher's bus, the registry.
void stopById(qint64 pid)
{
    if (pid <= 0 || processesGone({pid}))
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (!waitUntil([&] { return processesGone({pid}); }, 5000))
        ::kill(pid_t(pid), SIGKILL);
}

qint64 ownerOf(const QDBusConnection &bus, const QString &name)
{
    if (!bus.isConnected())
        return 0;
    const QDBusReply<uint> pid = bus.interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

} // namespace

AccessibilityBus::~AccessibilityBus()
{
    stop();
}

bool AccessibilityBus::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool AccessibilityBus::start(bool assistiveTechnology)
{
    if (!m_runtime.isValid())
        return fail(QStringLiteral("no runtime folder"));
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = m_runtime.filePath(QStringLiteral("session.conf"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return fail(f.errorString());
        f.write(sessionConfig(m_runtime.filePath(QStringLiteral("bus"))));
    }
    m_sessionBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    if (!m_sessionBus.waitForStarted())
        return fail(QStringLiteral("dbus-daemon did not start"));
    QByteArray address;
    waitUntil(
        [&] {
            address += m_sessionBus.readAllStandardOutput();
            return address.contains('\n') || m_sessionBus.state() == QProcess::NotRunning;
        },
        10000);
    m_sessionAddress = QString::fromUtf8(address.trimmed());
    if (m_sessionAddress.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address"));

    // Without DISPLAY it sets no bus address on the X server, which other
    // tests share; settings from memory, none of the desktop's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    applyTo(env);
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_launcher.setProcessEnvironment(env);
    // No --a11y= or --screen-reader=: at-spi2-core 2.62's launcher aborts on
    // them. The status is set on the bus instead.
    m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), QStringList());
    if (!m_launcher.waitForStarted())
        return fail(QStringLiteral("at-spi-bus-launcher did not start"));

    // Clients wait for the accessibility bus and do not start it; asking for
    // its address does.
    QDBusConnection session =
        QDBusConnection::connectToBus(m_sessionAddress, QStringLiteral("accessibilitybus-session"));
    QString reply;
    waitUntil(
        [&] {
            if (m_launcher.state() == QProcess::NotRunning)
                return true;
            const QDBusReply<QString> r = session.call(QDBusMessage::createMethodCall(
                BusName, BusPath, BusName, QStringLiteral("GetAddress")));
            reply = r.isValid() ? r.value() : QString();
            return !reply.isEmpty();
        },
        10000);
    // IsEnabled is what a screen reader sets (at-spi2-core 2.62 has no
    // ScreenReaderEnabled any more), and what Qt follows.
    bool statusSet = true;
    if (!reply.isEmpty() && assistiveTechnology) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            BusName, BusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage answer = session.call(set);
        statusSet = answer.type() == QDBusMessage::ReplyMessage;
        if (!statusSet)
            qWarning("IsEnabled: %s", qPrintable(answer.errorMessage()));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("accessibilitybus-session"));
    m_accessibilityAddress = reply;
    if (m_accessibilityAddress.isEmpty())
        return fail(QStringLiteral("the launcher gave no accessibility bus"));
    if (!statusSet)
        return fail(QStringLiteral("the accessibility status could not be set"));
    return true;
}

void AccessibilityBus::stop()
{
    // The registry outlives its bus; the launcher's bus is its child.
    qint64 registry = 0;
    if (!m_accessibilityAddress.isEmpty()) {
        const QString name = QStringLiteral("accessibilitybus-a11y");
        registry = ownerOf(QDBusConnection::connectToBus(m_accessibilityAddress, name),
                           QStringLiteral("org.a11y.atspi.Registry"));
        QDBusConnection::disconnectFromBus(name);
    }
    const QList<qint64> launched = m_launcher.state() == QProcess::NotRunning
                                       ? QList<qint64>()
                                       : processTreeOf(m_launcher.processId()).mid(1);
    stopProcess(m_launcher);
    for (qint64 pid : launched)
        stopById(pid);
    stopById(registry);
    stopProcess(m_sessionBus);
}

void AccessibilityBus::applyTo(QProcessEnvironment &environment) const
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Found through the session, as on a desktop, not handed over.
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    environment.remove(QStringLiteral("QT_ACCESSIBILITY"));
    environment.remove(QStringLiteral("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));
}

QProcessEnvironment AccessibilityBus::readerEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    applyTo(env);
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), m_accessibilityAddress);
    return env;
}

QByteArray readAccessibility(const AccessibilityBus &bus, const QStringList &arguments)
{
    QProcess reader;
    reader.setProcessEnvironment(bus.readerEnvironment());
    // pyatspi is Debian's, for Debian's interpreter.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(KESTRUNE_SOURCE_DIR "/tests/e2e/support/atspi.py")} +
                     arguments);
    if (!reader.waitForFinished(60000)) {
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("atspi.py %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 reader.readAllStandardError().constData());
        return {};
    }
    return reader.readAllStandardOutput();
}

QStringList shownAccessibleNames(const AccessibilityBus &bus, qint64 pid)
{
    QStringList names;
    const QJsonArray nodes = QJsonDocument::fromJson(readAccessibility(bus, {QStringLiteral("tree"),
                                                                             QString::number(pid)}))
                                 .array();
    for (const QJsonValue &v : nodes)
        if (v.toObject().value(QStringLiteral("showing")).toBool())
            names << v.toObject().value(QStringLiteral("name")).toString();
    return names;
}
