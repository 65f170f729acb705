#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The window system that Qt is asked to open: its platform plugin (the
// -platform argument, else QT_QPA_PLATFORM, the first of a list, without its
// options) and the display named for it.
struct DisplayRequest {
    QString platform;
    QString display;
};
DisplayRequest requestedDisplay(const QStringList &arguments, const QProcessEnvironment &env);

// The one line, without its line break, that says the display could not be
// opened.
QString displayFailureLine(const QString &program, const DisplayRequest &request,
                           bool pluginMissing);

// Writes "program: text" as one line on the standard error that the process
// was started with, while a DisplayOpening lives.
void tellStandardError(const QString &text);

// Qt opens the display while the application object is made, and ends with a
// fatal message when it cannot. While a DisplayOpening lives, that message
// ends the process with exit code 1 and one line on the standard error that
// the process was started with: without a display no error box can be shown.
// Make it before the standard streams are silenced; it goes once the
// application object exists.
class DisplayOpening
{
public:
    DisplayOpening(int argc, char **argv);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;
};
