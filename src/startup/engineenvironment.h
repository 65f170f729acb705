#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The user's Chromium flags less every switch that would grant camera,
// microphone or a screen, or pick a screen, without the client being asked
// (--use-fake-ui-for-media-stream and the like; --use-fake-device-for-media-
// stream stays), split and read as Qt WebEngine and Chromium read them. The
// flags unchanged where none is there; dropped gets each left out.
QByteArray withoutCaptureGrants(const QByteArray &flags, QByteArrayList *dropped = nullptr);

// Chromium flags for the engine: the user's own, less those switches, then
// ours, which silence Chromium's log on standard error.
QByteArray engineFlags(const QByteArray &userFlags, QByteArrayList *dropped = nullptr);

// The line that says which switches were left out; empty for none.
QString droppedSwitchesLine(const QByteArrayList &dropped);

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

// Says in one line on standard error which switches the engine's flags were
// given that prepareEngineEnvironment() left out; nothing where none. Once
// the display is open, while the DisplayOpening lives.
void tellDroppedEngineSwitches();
