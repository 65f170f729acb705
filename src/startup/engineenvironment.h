#pragma once

#include <QByteArray>

// Chromium flags for the engine: the user's own, then ours, which silence
// Chromium's log on standard error.
QByteArray engineFlags(const QByteArray &userFlags);

// Appends switches to the engine's flags (QTWEBENGINE_CHROMIUM_FLAGS), after
// the user's own and ours; to be called before the engine starts. Nothing for
// none.
void appendEngineSwitches(const QByteArray &switches);

// Sets the engine's process environment before the application object exists:
// its flags, the sandbox switched off when, and only when, running as root
// (Chromium refuses to start as root otherwise), no shader caches of the
// graphics driver, the software render path on a machine without a graphics
// processor, no certificate store made where none exists, and on Linux the
// page's accessibility tree armed to follow Qt's accessibility and no session
// bus launched where none is given.
void prepareEngineEnvironment();
// Its part that differs by platform (engineenvironment_unix.cpp,
// engineenvironment_win.cpp).
void preparePlatformEngineEnvironment();
