#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Where the engine looks for the user's certificate store (Chromium's NSS
// database), in its order: home/.pki/nssdb, then (newer engines, when that is
// absent) ${XDG_DATA_HOME:-home/.local/share}/pki/nssdb. Without a home the
// engine takes the temporary folder, TMPDIR or /tmp.
QStringList certificateStorePlaces(const QString &home, const QString &xdgDataHome,
                                   const QString &tempDir);

// The directories that making dir with its parents would create, outermost
// first: none when dir is a directory already.
QStringList directoriesToMake(const QString &dir,
                              const std::function<bool(const QString &)> &isDirectory);

// Lets the engine read a certificate store that exists but never make one where
// none is: it then keeps its certificates in memory, beside the system's
// authorities. Called before the engine starts.
void refuseNewCertificateStore();
