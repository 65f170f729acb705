#pragma once

#include <QByteArray>
#include <QFileDevice>

#include <optional>

// The permissions that a program's new file gets under umask: 0666 less the
// umask's bits, as the engine's downloads get them.
QFileDevice::Permissions newFilePermissions(unsigned umask);

// The umask of the "Umask:" line of a /proc/PID/status text.
std::optional<unsigned> umaskFromStatus(const QByteArray &status);

// The mode of a new file of the user's, as the engine's downloads get it;
// none where there is no such mode (Windows) or the umask cannot be read.
std::optional<QFileDevice::Permissions> newFileMode();

// Gives file that mode, whatever mode its writer chose (the engine writes its
// PDFs for the owner alone).
void giveNewFileMode(const QString &file);
