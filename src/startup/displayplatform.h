#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// What opening the display does differently by platform
// (displayplatform_unix.cpp, displayplatform_win.cpp).

// The platform plugin Qt takes when none is asked for.
QString defaultPlatform(const QProcessEnvironment &env);

// Standard error as the process was started with, kept while the display
// opens so that a failure can be told there after the streams are silenced.
void keepStandardError();
void writeStandardError(const QByteArray &line);
void releaseStandardError();
