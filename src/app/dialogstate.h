#pragma once

// Qt's dialogs (the page's file and colour choosers among them) keep their
// state for the run only: no user settings file of the toolkit is read or
// written, and no desktop's own dialog, which keeps recent files and settings
// of its own, is used.
void keepDialogStateInMemory();
