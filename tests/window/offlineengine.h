#pragma once

#include <QtGlobal>

// Main windows made here ask for the built-in start page before a test's own;
// with every name unresolvable nothing of it leaves the machine. Call before
// the engine's environment is prepared (which keeps these flags).
inline void keepEngineOffline()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--host-resolver-rules=\"MAP * ~NOTFOUND\"");
}
