#pragma once

// How the launcher asked for the window to be shown. Only Windows passes such
// a request with the process; elsewhere the window starts normal.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

// Read once at start: on Windows from the start-up information (only
// SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE count, win/launchershow.cpp),
// elsewhere always Normal (launchershow_unix.cpp).
ShowRequest launcherShowRequest();
