#include "desktopnotifications.h"

#include "app/errorboxes.h"
#include "permissions/sameorigin.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWidget>

namespace
{
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");

// The specification's image-data hint: width, height, row stride, alpha,
// bits per sample, channels, RGBA bytes.
struct ImageData {
    QImage image;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ImageData &data)
{
    const QImage rgba = data.image.convertToFormat(QImage::Format_RGBA8888);
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(rgba.constBits()),
                           int(rgba.sizeInBytes()));
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ImageData &)
{
    return argument; // only ever sent
}
} // namespace

Q_DECLARE_METATYPE(ImageData)

DesktopNotifications::DesktopNotifications(QWebEngineProfile *profile, const QUrl &allowedOrigin,
                                           QWidget *window)
    : QObject(profile), m_profile(profile), m_allowed(allowedOrigin), m_window(window)
{
    setObjectName(QStringLiteral("DesktopNotifications"));
    qDBusRegisterMetaType<ImageData>();
    profile->setNotificationPresenter([this](std::unique_ptr<QWebEngineNotification> n) {
        guarded([&] { present(std::move(n)); });
    });
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications()
{
    qDeleteAll(m_shown);
}

bool DesktopNotifications::allows(QWebEngineProfile *profile, const QUrl &origin)
{
    const auto *notifications = profile->findChild<DesktopNotifications *>(
        QStringLiteral("DesktopNotifications"), Qt::FindDirectChildrenOnly);
    return notifications && sameOrigin(origin, notifications->m_allowed);
}

void DesktopNotifications::present(std::unique_ptr<QWebEngineNotification> notification)
{
    // The engine asks only for origins it was allowed; a page that was not
    // is turned away here too.
    if (!sameOrigin(notification->origin(), m_allowed))
        return;
    QVariantMap hints;
    if (!notification->icon().isNull())
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(ImageData{notification->icon()}));
    // A notification of the same tag takes the earlier one's place.
    uint replaces = 0;
    if (!notification->tag().isEmpty())
        for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
            if (it.value()->tag() == notification->tag() &&
                it.value()->origin() == notification->origin())
                replaces = it.key();
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << QStringLiteral("Kestrune") << replaces << QString() << notification->title()
         << notification->message() << QStringList{DefaultAction, tr("Open")} << hints << -1;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    QWebEngineNotification *own = notification.release();
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, own, replaces](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                guarded([&] {
                    if (reply.isError()) {
                        delete own; // no service: nothing shows
                        return;
                    }
                    if (replaces != 0 && replaces != reply.value())
                        delete m_shown.take(replaces);
                    shown(own, reply.value());
                });
            });
}

void DesktopNotifications::shown(QWebEngineNotification *notification, uint id)
{
    delete m_shown.take(id);
    m_shown.insert(id, notification);
    notification->show();
    // The page closes it itself (notification.close()).
    connect(notification, &QWebEngineNotification::closed, this, [this, id] {
        guarded([&] {
            if (QWebEngineNotification *n = m_shown.take(id)) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    Service, Path, Interface, QStringLiteral("CloseNotification"));
                call << id;
                QDBusConnection::sessionBus().asyncCall(call);
                n->deleteLater();
            }
        });
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString &action)
{
    guarded([&] {
        QWebEngineNotification *n = m_shown.value(id);
        if (!n || action != DefaultAction)
            return;
        if (m_window) {
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
            m_window->show();
            m_window->raise();
            m_window->activateWindow();
        }
        n->click();
    });
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    guarded([&] {
        if (QWebEngineNotification *n = m_shown.take(id)) {
            n->close();
            n->deleteLater();
        }
    });
}
