#pragma once

#include <QStringList>

// Adds directories that nothing in this process may create, not even a library
// that calls mkdir itself (the engine): such a call fails with EACCES, as in a
// read-only home. On Linux (directoryrefusal_unix.cpp, which takes mkdir's
// place); on Windows nothing is refused.
void refuseToCreate(const QStringList &directories);

// Whether a and b name the same path, taking repeated and trailing separators
// as one. Neither may be null.
bool samePath(const char *a, const char *b);
