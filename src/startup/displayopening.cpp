#include "displayopening.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>

#include "displayplatform.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The value after a Qt option such as -platform (also written --platform).
QString optionValue(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        if (arg.startsWith(QLatin1String("--")))
            arg.remove(0, 1);
        if (arg == QLatin1Char('-') + name)
            return arguments.at(i + 1);
    }
    return QString();
}

QtMessageHandler previousHandler = nullptr;
bool pluginMissing = false;
DisplayRequest opened;
QString programName;

void openingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, "qt.qpa.plugin") == 0 &&
        message.startsWith(QLatin1String("Could not find the Qt platform plugin")))
        pluginMissing = true;
    // No platform is up, so this is Qt giving up on the display.
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty()) {
        writeStandardError(
            (displayFailureLine(programName, opened, pluginMissing) + QLatin1Char('\n'))
                .toLocal8Bit());
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

DisplayRequest requestedDisplay(const QStringList &arguments, const QProcessEnvironment &env)
{
    DisplayRequest request;
    QString platform = optionValue(arguments, QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    // The first of a list of fallbacks, without its options.
    platform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    request.platform = platform.trimmed().toLower();
    if (request.platform.isEmpty())
        request.platform = defaultPlatform(env);

    if (request.platform == QLatin1String("xcb")) {
        request.display = optionValue(arguments, QStringLiteral("display"));
        if (request.display.isEmpty())
            request.display = env.value(QStringLiteral("DISPLAY"));
    } else if (request.platform.startsWith(QLatin1String("wayland"))) {
        // What the Wayland library connects to when nothing is named.
        request.display = env.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        if (request.display.isEmpty())
            request.display = QStringLiteral("wayland-0");
    }
    return request;
}

QString displayFailureLine(const QString &program, const DisplayRequest &request,
                           bool pluginMissing)
{
    QString line = program + QLatin1String(": ");
    if (request.platform == QLatin1String("xcb")) {
        line += request.display.isEmpty()
                    ? QStringLiteral("cannot open the display: DISPLAY is not set")
                    : QStringLiteral("cannot open display \"%1\"").arg(request.display);
    } else if (request.platform.startsWith(QLatin1String("wayland"))) {
        line += QStringLiteral("cannot open Wayland display \"%1\"").arg(request.display);
    } else {
        line += QStringLiteral("cannot open the display of platform \"%1\"").arg(request.platform);
    }
    if (pluginMissing)
        line += QStringLiteral(": no Qt platform plugin \"%1\"").arg(request.platform);
    return line;
}

void tellStandardError(const QString &text)
{
    writeStandardError(
        (programName + QLatin1String(": ") + text + QLatin1Char('\n')).toLocal8Bit());
}

DisplayOpening::DisplayOpening(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    programName = QFileInfo(arguments.value(0)).fileName();
    opened = requestedDisplay(arguments, QProcessEnvironment::systemEnvironment());
    keepStandardError();
    previousHandler = qInstallMessageHandler(openingHandler);
}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    releaseStandardError();
}
