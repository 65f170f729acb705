#include "engineenvironment.h"

#include "displayopening.h"
#include "securitykeyflags.h"

#include <QtGlobal>

#include <iterator>

namespace
{
// Chromium's switches that grant camera, microphone or a screen, or pick a
// source, without the client being asked.
const char *const GrantingSwitches[] = {
    "use-fake-ui-for-media-stream",
    "auto-accept-camera-and-microphone-capture",
    "auto-select-desktop-capture-source",
    "auto-select-tab-capture-source-by-title",
    "auto-select-window-capture-source-by-title",
    "auto-accept-this-tab-capture",
    "auto-grant-captured-surface-control-prompt",
};

// The flags as Qt WebEngine splits them: at spaces, a double-quoted stretch
// taken whole and its quotes dropped.
QByteArrayList engineArguments(const QByteArray &flags)
{
    QByteArrayList arguments;
    QByteArray argument;
    bool quoted = false, inArgument = false;
    for (const char c : flags) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument)
                arguments << argument;
            argument.clear();
            inArgument = false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (!argument.isEmpty())
        arguments << argument;
    return arguments;
}

// Chromium reads "--name", "-name" and either with "=value" as the switch name.
bool grants(const QByteArray &argument)
{
    if (!argument.startsWith('-'))
        return false;
    QByteArray name = argument.mid(argument.startsWith("--") ? 2 : 1);
    name = name.left(name.indexOf('=') < 0 ? name.size() : name.indexOf('='));
    for (const char *granting : GrantingSwitches)
        if (qstricmp(name.constData(), granting) == 0)
            return true;
    return false;
}

QByteArrayList droppedSwitches;
} // namespace

QByteArray withoutCaptureGrants(const QByteArray &flags, QByteArrayList *dropped)
{
    QByteArrayList kept;
    bool switchesEnd = false;
    for (const QByteArray &argument : engineArguments(flags)) {
        // Chromium reads no switch after a bare "--".
        if (!switchesEnd && grants(argument)) {
            if (dropped)
                *dropped << argument;
            continue;
        }
        switchesEnd = switchesEnd || argument == "--";
        kept << (argument.contains(' ') || argument.isEmpty() ? '"' + argument + '"' : argument);
    }
    if (kept.size() == engineArguments(flags).size())
        return flags;
    return kept.join(' ');
}

QByteArray engineFlags(const QByteArray &userFlags, QByteArrayList *dropped)
{
    QByteArray flags = withoutCaptureGrants(userFlags, dropped).trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    return flags + "--log-level=3";
}

void appendEngineSwitches(const QByteArray &switches)
{
    if (switches.isEmpty())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + switches);
}

void prepareEngineEnvironment()
{
    droppedSwitches.clear();
    // Ours for security keys before the user's, so that the user's own word wins.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            engineFlags(securityKeyFlags() + ' ' + qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                        &droppedSwitches));
    // Graphics drivers keep compiled shaders on disk unless told not to (Mesa;
    // NVIDIA's driver). The engine's processes inherit this environment.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("__GL_SHADER_DISK_CACHE", "0");
    preparePlatformEngineEnvironment();
}

QString droppedSwitchesLine(const QByteArrayList &dropped)
{
    if (dropped.isEmpty())
        return {};
    return QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS: %1 left out: the client asks for camera, "
                          "microphone and screen itself")
        .arg(QString::fromLocal8Bit(dropped.join(' ')));
}

void tellDroppedEngineSwitches()
{
    if (!droppedSwitches.isEmpty())
        tellStandardError(droppedSwitchesLine(droppedSwitches));
}
