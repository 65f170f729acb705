#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes, or nothing when it is no regular file or cannot be read.
// Opening never waits: a FIFO is refused before anyone has to write to it
// (regularfile_unix.cpp; regularfile_win.cpp, where a FIFO is no file).
bool readRegularFile(const QString &path, QByteArray &bytes);
