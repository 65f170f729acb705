#pragma once

#include <string>

#ifndef KESTRUNE_SERVICE_HOST
#error "KESTRUNE_SERVICE_HOST must name the service's web host"
#endif

// settings.ini as the client reads it: its name beside the executable, its
// one section, its keys and what stands for each that is absent. The client,
// kestrune-settings and the Windows units all take them from here.
namespace settingskeys
{
constexpr char FileName[] = "settings.ini";
constexpr char Section[] = "Browser";
constexpr char DefaultURL[] = "DefaultURL";
constexpr char EnableRightClick[] = "EnableRightClick";
constexpr char EnableDownloads[] = "EnableDownloads";
constexpr char EnableNotifications[] = "EnableNotifications";
// What the start page's origin may ask the user for, and whether it may read
// the clipboard by script without asking.
constexpr char EnableCamera[] = "EnableCamera";
constexpr char EnableMicrophone[] = "EnableMicrophone";
constexpr char EnableScreenSharing[] = "EnableScreenSharing";
constexpr char EnableClipboardRead[] = "EnableClipboardRead";
// The servers that may sign in with the desk's Kerberos ticket (Negotiate),
// and those the ticket may be delegated to: host patterns as Chromium writes
// them, comma-separated; none where absent.
constexpr char AuthServerAllowlist[] = "AuthServerAllowlist";
constexpr char AuthNegotiateDelegateAllowlist[] = "AuthNegotiateDelegateAllowlist";
// The issuer (common name) whose certificate, where it is the only one, a
// site that asks for one is given without asking the user; none where absent.
constexpr char AutoSelectCertificateIssuer[] = "AutoSelectCertificateIssuer";
// The hosts that belong to the service beside the start URL's: host patterns
// as above. Where given, a link the user follows to any other host opens in
// the desktop's browser; where absent, every page stays in the client.
constexpr char ServiceHosts[] = "ServiceHosts";
// The engine's proxy, in Chromium's syntax (core/proxyvalues.h); absent, the
// engine goes by the environment (http_proxy and the rest).
constexpr char ProxyServer[] = "ProxyServer";
constexpr char ProxyPacUrl[] = "ProxyPacUrl";
constexpr char ProxyBypassList[] = "ProxyBypassList";

// The start URL where none is set: the service's login page.
constexpr char DefaultStartUrl[] = "https://" KESTRUNE_SERVICE_HOST "/login";
constexpr bool EnableRightClickDefault = false;
constexpr bool EnableDownloadsDefault = false;
constexpr bool EnableNotificationsDefault = false;
constexpr bool EnableCameraDefault = false;
constexpr bool EnableMicrophoneDefault = false;
constexpr bool EnableScreenSharingDefault = false;
constexpr bool EnableClipboardReadDefault = false;

// What kestrune-settings says of itself.
constexpr char ToolUsage[] =
    "usage: kestrune-settings [--check] [SETTINGS-FILE]\n"
    "Prints the settings the client would use, from the settings.ini beside\n"
    "this program or from SETTINGS-FILE, as one line of JSON.\n"
    "--check: prints instead a line for each setting that the client would not\n"
    "read as written, and what it does instead; exit code 0 when there is none,\n"
    "1 otherwise.\n";

// One of the texts above for the Win32 API's wide characters (all are ASCII).
inline std::wstring wide(const char *ascii)
{
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}
} // namespace settingskeys
