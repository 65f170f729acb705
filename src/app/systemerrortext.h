#pragma once

#include <QString>

// The system's own text for the error code (systemerrortext_unix.cpp,
// systemerrortext_win.cpp).
QString systemErrorText(int code);
