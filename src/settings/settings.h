#pragma once

#include <QString>

// The run-time choices, read once from settings.ini beside the executable
// before the window is first shown, and only read afterwards.
extern QString DefaultURL;
extern bool EnableRightClick;
// Downloads are offered a save dialog; otherwise the engine drops them.
extern bool EnableDownloads;
// The start URL's origin may show desktop notifications; otherwise every
// origin is refused.
extern bool EnableNotifications;
// The start URL's origin may ask the user for the camera, the microphone, a
// screen; otherwise, and for every other origin, they are refused unasked.
extern bool EnableCamera;
extern bool EnableMicrophone;
extern bool EnableScreenSharing;
// The start URL's origin may read the clipboard by script; otherwise every
// origin is refused.
extern bool EnableClipboardRead;
// The servers that may sign in with the desk's Kerberos ticket, and those it
// may be delegated to: Chromium's host patterns, comma-separated; empty where
// absent or not such a list (core/hostpatterns.h).
extern QString AuthServerAllowlist;
extern QString AuthNegotiateDelegateAllowlist;
// The common name of the issuer whose certificate is offered to a site that
// asks for one without asking the user, where exactly one has that issuer;
// empty: the user is always asked.
extern QString AutoSelectCertificateIssuer;
// The hosts of the service beside the start URL's, as host patterns; empty
// where absent or not such a list: then no link leaves the client.
extern QString ServiceHosts;
// The engine's proxy as settings.ini gives it; empty where it gives none.
extern QString ProxyServer;
extern QString ProxyPacUrl;
extern QString ProxyBypassList;

// The service's login page, used when settings.ini names no start URL.
QString defaultStartUrl();

// Leading part of path up to and including its last separator ("\" or ":" on
// Windows, "/" elsewhere); empty when it has none.
QString ExtractFilePath(const QString &path);

// settings.ini in the folder of the executable at exeName.
QString settingsPath(const QString &exeName);

// Reads every setting above from the file at path, in one read. Reports nothing: whatever is
// missing or invalid yields its default.
void readSettingsFrom(const QString &path);

// readSettingsFrom() for the running executable's settings.ini.
void ReadSettings();
// The same file, found before the application object exists (for what the
// engine must be told before it starts); empty where the system does not tell.
QString ownSettingsPath();

// Lets the texts go at the end of the run.
void releaseSettings();
