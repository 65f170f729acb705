#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QWebEngineNotification;
class QWebEngineProfile;
class QWidget;

// The desktop notifications of a profile's pages, shown through the
// desktop's notification service (org.freedesktop.Notifications on the
// session bus) with the title, body and icon the page gave. Only the allowed
// origin may show them; a click on one brings window up and tells the page.
// Without this object on a profile every request to notify is refused.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    DesktopNotifications(QWebEngineProfile *profile, const QUrl &allowedOrigin, QWidget *window);
    ~DesktopNotifications() override;

    // Whether origin may notify on profile.
    static bool allows(QWebEngineProfile *profile, const QUrl &origin);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    void present(std::unique_ptr<QWebEngineNotification> notification);
    void shown(QWebEngineNotification *notification, uint id);

    QWebEngineProfile *m_profile;
    QUrl m_allowed;
    QPointer<QWidget> m_window;
    QHash<uint, QWebEngineNotification *> m_shown; // by the service's id, owned
};
