#include "dialogtext.h"

#include <QCoreApplication>

QString dialogAsker(const QUrl &origin)
{
    if (origin.host().isEmpty())
        return QCoreApplication::translate("PageDialog", "This page");
    // The engine's origins carry a port only where it is not the scheme's own.
    QUrl asker;
    asker.setHost(origin.host());
    asker.setPort(origin.port());
    return asker.authority(); // an IPv6 address in brackets, before its port
}

QString dialogTitle(const QUrl &origin)
{
    return QCoreApplication::translate("PageDialog", "%1 says").arg(dialogAsker(origin));
}

QString leaveTitle(const QUrl &origin)
{
    return QCoreApplication::translate("PageDialog", "Leave %1?").arg(dialogAsker(origin));
}

QString reloadTitle(const QUrl &origin)
{
    return QStringLiteral("Reload %1?").arg(dialogAsker(origin));
}

bool isLeavePrompt(const QString &message)
{
    // The engine's unload dialog reaches the page's confirm box with this text
    // (translated where Qt's translations are loaded); a page cannot tell its
    // own confirm apart from it, and neither can the client.
    static const char *const Source =
        "Are you sure you want to leave this page? Changes that you made may not be saved.";
    return message == QLatin1String(Source) ||
           message == QCoreApplication::translate("QWebEnginePage", Source);
}

bool offersToStopDialogs(bool shownBefore, qint64 msSincePreviousClosed)
{
    return shownBefore && msSincePreviousClosed >= 0 && msSincePreviousClosed < RepeatedDialogMs;
}
