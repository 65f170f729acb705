#pragma once

// How the launcher asked for the window to be shown. Only Windows passes such
// a request with the process; elsewhere the window starts normal.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

// Read once at start: on Windows from the start-up information (only
// SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE count), elsewhere always Normal.
// Plain C++, so that src/win implements it on the Win32 API alone.
ShowRequest launcherShowRequest();

class QWidget;

// Shows window once, as the request says.
void showAsRequested(QWidget *window, ShowRequest request);
