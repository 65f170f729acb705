#pragma once

// How the launcher asked for the window to be shown. Only Windows passes such
// a request with the process; elsewhere the window starts normal.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

ShowRequest launcherShowRequest();

class QWidget;

// Shows window once, as the request says.
void showAsRequested(QWidget *window, ShowRequest request);
